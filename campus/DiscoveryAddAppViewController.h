#pragma once

#include "campus/DiscoveryAppDetailViewControllerDelegate.h"
#include "platform/ui/scrolling/TableViewController.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

// The directory of all web services ("服务"): the ones not on the student's
// list ("未添加") above the added ones ("已添加"), no section ever empty. A
// row opens the service's detail; a change there loads the directory again
// and is passed on to the discovery tab.
class DiscoveryAddAppViewController : public platform::TableViewController,
                                      public DiscoveryAppDetailViewControllerDelegate {
    Q_OBJECT
public:
    explicit DiscoveryAddAppViewController(QObject* parent = nullptr);

    // Held weakly: a screen that also answers appStatusChanged().
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    DiscoveryAppDetailViewControllerDelegate* delegate() const;
    // Sections {"title", "item"}.
    QVariantList dataEntry() const { return m_dataEntry; }
    bool loading() const { return m_loading; }

    void doApiOpenApplistShowHud(bool showHud);
    void disposeWithDataEntry(const QVariantList& records);
    // Records split by "is_added" (false or missing: not added).
    static QVariantList sectionsOfRecords(const QVariantList& records);
    void appStatusChanged() override;

    int numberOfSectionsInTableView(platform::TableView*) override;
    int numberOfRowsInSection(platform::TableView*, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView*, const platform::IndexPath&) override;
    double heightForHeaderInSection(platform::TableView*, int) override;
    double heightForFooterInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(platform::TableView*, int section) override;
    QWidget* viewForFooterInSection(platform::TableView*, int) override;
    void didSelectRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    QVariantMap recordAt(const platform::IndexPath& indexPath) const;

    QPointer<QObject> m_delegate;
    QVariantList m_dataEntry;
    bool m_loading = false;
};
