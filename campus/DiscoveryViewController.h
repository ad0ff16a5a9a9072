#pragma once

#include "campus/DiscoveryAppDetailViewControllerDelegate.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/scrolling/TableViewController.h"

#include <QPointer>
#include <QVariantList>
#include <optional>

namespace platform {
class ImageView;
class RefreshHeader;
}

// The discovery tab: the student's own list of web services as a grouped
// table, the cached list first and then the server's, refreshed by pulling
// down and after the directory has changed a service. The tab shell shows
// its add button, which opens the directory, while the tab is selected.
class DiscoveryViewController : public platform::TableViewController,
                                public DiscoveryAppDetailViewControllerDelegate {
    Q_OBJECT
    Q_PROPERTY(platform::BarButtonItem* rightBarButtonItem READ rightBarButtonItem)
public:
    explicit DiscoveryViewController(QObject* parent = nullptr);

    platform::BarButtonItem* rightBarButtonItem();
    platform::ImageView* tipsImageView();
    platform::RefreshHeader* slimeView();

    // The rows shown; none until the cache or the server gives a list, and
    // none again after appStatusChanged().
    const std::optional<QVariantList>& dataEntry() const { return m_dataEntry; }
    bool loading() const { return m_loading; }

    void addAppTouched();
    void refreshLocalMyapplist();
    void doApiOpenMyapplistShowHud(bool showHud);
    void appStatusChanged() override;

    int numberOfRowsInSection(platform::TableView*, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView*, const platform::IndexPath&) override;
    double heightForHeaderInSection(platform::TableView*, int) override;
    double heightForFooterInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForFooterInSection(platform::TableView*, int) override;
    void didSelectRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::TableView*) override;
    void scrollViewDidEndDragging(platform::TableView*, bool) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

private:
    void showList(const QVariantList& list);

    QPointer<platform::BarButtonItem> m_rightBarButtonItem;
    QPointer<platform::ImageView> m_tipsImageView;
    QPointer<platform::RefreshHeader> m_slimeView;
    std::optional<QVariantList> m_dataEntry;
    bool m_loading = false;
};
