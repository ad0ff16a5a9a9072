/*
 * A grouped settings table that serves as its own data source and delegate. It is also the
 * delegate of the update-check cell and of the account-binding screen, so results from both come
 * back into this controller through the overrides below. Both are held through QPointer fields,
 * which read as null once the pointed-to object is destroyed, so either getter may return null.
 */
#pragma once

#include "account/AccountNumberBindViewController.h"
#include "core/CheckVersionTableViewCell.h"
#include "platform/ui/scrolling/TableViewController.h"

#include <QPointer>
#include <QVariantMap>

// "设置": account binding, password change, the update check and sign-out.
// It keeps the update-check row and the binding screen for its lifetime.
class SettingsViewController : public platform::TableViewController,
                               public CheckVersionTableViewCellDelegate,
                               public AccountNumberBindViewControllerDelegate {
    Q_OBJECT
public:
    explicit SettingsViewController(QObject* parent = nullptr);

    CheckVersionTableViewCell* checkVersionTableViewCell() const { return m_checkVersionTableViewCell; }
    AccountNumberBindViewController* accountNumberBindViewController() const
    {
        return m_accountNumberBindViewController;
    }
    // Returns the map by value, so a caller that edits the result does not change the controller's
    // own map.
    QVariantMap dataInfo() const { return m_dataInfo; }

    // Called by the update-check cell when its check succeeds, with the version details packed
    // into a map.
    void checkAppVersionInCellSuccessWithAppVersionInfo(const QVariantMap& versionInfo) override;
    void dataSourceRefreshed() override;

    // Row counts, cell sizes, header and footer sizes and header and footer views all come from
    // these overrides, so a change to the row layout must be made consistently across all of them.
    int numberOfSectionsInTableView(platform::TableView* tableView) override;
    int numberOfRowsInSection(platform::TableView* tableView, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;
    double heightForHeaderInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(platform::TableView* tableView, int section) override;
    double heightForFooterInSection(platform::TableView* tableView, int section) override;
    QWidget* viewForFooterInSection(platform::TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void confirmSignOut();

    QPointer<CheckVersionTableViewCell> m_checkVersionTableViewCell;
    QPointer<AccountNumberBindViewController> m_accountNumberBindViewController;
    QVariantMap m_dataInfo;
    bool m_hasDataInfo = false;
};
