/*
 * Declares the detail screen. setAppInfo, setForAdd and setDelegate must be called before the view
 * loads, because viewDidLoad and the lazily built header read them. Header, footer and buttons are
 * created on first access and held in QPointers, so one that has been destroyed is built again on
 * the next call.
 */
#pragma once

#include "campus/DiscoveryAppDetailViewControllerDelegate.h"
#include "platform/ui/scrolling/TableViewController.h"

#include <QPointer>
#include <QVariantMap>

namespace platform {
class Button;
class View;
}
class AppHeaderView;

// A service's detail ("服务详情"): its head, its description and either
// "添加该服务" or, once on the student's list, "进入…" and "停用". The screen
// stays open when the state changes and tells its delegate.
class DiscoveryAppDetailViewController : public platform::TableViewController {
    Q_OBJECT
public:
    explicit DiscoveryAppDetailViewController(QObject* parent = nullptr);

    QVariantMap appInfo() const { return m_appInfo; }
    // The screen keeps its own copy. A successful add rewrites "app_url" in it, and appInfo() then
    // returns the new address.
    void setAppInfo(const QVariantMap& appInfo) { m_appInfo = appInfo; }
    bool forAdd() const { return m_forAdd; }
    // This only stores the flag; once the view has loaded, refreshSubViewsStatus must follow for
    // the screen to show it.
    void setForAdd(bool forAdd) { m_forAdd = forAdd; }
    // Held weakly: a screen that also answers appStatusChanged().
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

    AppHeaderView* appHeaderView();
    platform::View* footerView();
    platform::Button* addBtn();
    platform::Button* deleteBtn();

    void addBtnTouched();
    void deleteBtnTouched();
    void refreshSubViewsStatus();

    int numberOfSectionsInTableView(platform::TableView*) override;
    int numberOfRowsInSection(platform::TableView*, int) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;
    double heightForHeaderInSection(platform::TableView*, int) override;
    double heightForFooterInSection(platform::TableView*, int) override;
    QWidget* viewForHeaderInSection(platform::TableView*, int) override;
    void didSelectRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    void doApiOpenAddmyapp();
    void doApiOpenDelmyapp();
    void tellDelegate();
    QString introduction() const;
    QString stateImageName() const;
    QString stateText() const;

    QVariantMap m_appInfo;
    // True while the service is not on the list. This selects the add button, one section and the
    // "未添加" mark.
    bool m_forAdd = false;
    // Weak; discoveryDelegateOf checks it before each call.
    QPointer<QObject> m_delegate;
    QPointer<AppHeaderView> m_appHeaderView;
    QPointer<platform::View> m_footerView;
    QPointer<platform::Button> m_addBtn;
    QPointer<platform::Button> m_deleteBtn;
};
