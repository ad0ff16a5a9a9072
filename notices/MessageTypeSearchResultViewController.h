#pragma once

#include "notices/QMDemoParloMessageTableViewControllerDelegate.h"
#include "platform/foundation/WeakDelegate.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/scrolling/TableViewController.h"

#include <QPointer>
#include <QVariantList>


// The notice senders of one sender type, picked by the search's type
// buttons: a snapshot of the notice tab's groups, shown as the tab shows
// them but always with the first-letter tile. A row opens the sender's
// conversation as the tab does, and its read count goes to the tab.
class MessageTypeSearchResultViewController : public platform::TableViewController {
    Q_OBJECT
public:
    explicit MessageTypeSearchResultViewController(QObject* parent = nullptr);

    QVariantList dataSource() const { return m_dataSource; }
    void setDataSource(const QVariantList& groups) { m_dataSource = groups; }
    // Not owned; conversations opened once it is gone report to nobody.
    void setVcDelegate(QMDemoParloMessageTableViewControllerDelegate* delegate) { m_vcDelegate.set(delegate); }
    QMDemoParloMessageTableViewControllerDelegate* vcDelegate() const { return m_vcDelegate.get(); }

    platform::ImageView* tipImageView() const { return m_tipImageView; }

    int numberOfRowsInSection(platform::TableView* tableView, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void showTipIfNeeded();

    QVariantList m_dataSource;
    platform::WeakDelegate<QMDemoParloMessageTableViewControllerDelegate> m_vcDelegate;
    QPointer<platform::ImageView> m_tipImageView;
};
