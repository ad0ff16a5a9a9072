/*
 * Shows the settings list: a first section with account binding, password change and the app
 * version check, and a second section with sign-out. The binding screen is created once in
 * viewDidLoad and kept as a child. Each appearance of this list asks it to refetch the binding
 * info, and the dataSourceRefreshed callback copies that info here and reloads the table. The
 * binding row's detail then shows the bound user name or the not-bound text. The version row is
 * one kept cell rather than a dequeued one, and version info passed to this controller is shown as
 * an action sheet.
 */
#include "account/SettingsViewController.h"

#include "account/AccountStyle.h"
#include "account/ChangePasswordViewController.h"
#include "account/PasswordTextFieldTableViewCell.h"
#include "core/AppVersionView.h"
#include "core/BtnTableViewCell.h"
#include "core/GVGlobalConfig.h"
#include "core/UIColorUtil.h"
#include "core/UserLogout.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/PopupPresenter.h"
#include "platform/ui/scrolling/TableView.h"

namespace {

// Identifiers for the two dequeued cell kinds; the version row never goes through dequeueing.
const QString kRowIdentifier = QStringLiteral("Cell0");
const QString kBtnIdentifier = QStringLiteral("BtnTableViewCell");

// Headers and footers are transparent views, so only their heights space the groups.
QWidget* clearView()
{
    auto* view = new platform::View;
    view->setBackgroundColor(Qt::transparent);
    return view;
}

} // namespace

SettingsViewController::SettingsViewController(QObject* parent)
    : platform::TableViewController(platform::TableViewStyle::Grouped, parent)
{
}

void SettingsViewController::viewDidLoad()
{
    setTitle(QStringLiteral("设置"));
    platform::TableView* table = tableView();
    table->registerCellClass(kBtnIdentifier, [] {
        return new BtnTableViewCell(platform::TableViewCellStyle::Default, kBtnIdentifier);
    });
    table->registerCellClass(kRowIdentifier, [] {
        return new platform::TableViewCell(platform::TableViewCellStyle::Value1, kRowIdentifier);
    });
    table->setSeparatorColor(account::kGroupTableViewBackground);
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    // Both live as long as the list: the row inside its view, the binding
    // screen as its child (the stack then leaves it alive after each pop).
    m_checkVersionTableViewCell = new CheckVersionTableViewCell(view());
    m_checkVersionTableViewCell->setDelegate(this);
    m_accountNumberBindViewController = new AccountNumberBindViewController(platform::TableViewStyle::Grouped, this);
    m_accountNumberBindViewController->setDelegate(this);
}

void SettingsViewController::viewWillAppear(bool animated)
{
    platform::TableViewController::viewWillAppear(animated);
    // Refetched on each appearance so the binding row picks up changes made on the binding screen
    // once the result reaches dataSourceRefreshed.
    if (m_accountNumberBindViewController)
        m_accountNumberBindViewController->doApiGetBindAccountInfo();
}

void SettingsViewController::dataSourceRefreshed()
{
    m_dataInfo = m_accountNumberBindViewController->dataInfo();
    // The flag keeps the binding row's detail empty until the first result, instead of showing the
    // not-bound text for info not yet fetched.
    m_hasDataInfo = true;
    // Without a loaded view there is no table to reload; the stored info is read when the cells
    // are first built.
    if (isViewLoaded())
        tableView()->reloadData();
}

void SettingsViewController::checkAppVersionInCellSuccessWithAppVersionInfo(const QVariantMap& versionInfo)
{
    auto* sheet = new AppVersionView(versionInfo);
    auto* presenter = new platform::PopupPresenter(sheet, platform::PopupPresenter::StyleActionSheet);
    // The sheet takes the version view's own height, and a tap on the background does not close
    // it.
    presenter->setSheetHeight(sheet->height());
    presenter->setDismissOnBackgroundTap(false);
    presenter->show(true);
}

void SettingsViewController::confirmSignOut()
{
    platform::AlertView::showWithTitle(QStringLiteral("确定退出?"), QString(), QStringLiteral("取消"),
                                       {QStringLiteral("退出")}, [](platform::AlertView* alert, int index) {
                                           // Any button other than cancel signs out.
                                           if (index != alert->cancelButtonIndex())
                                               UserLogout::logout(false);
                                       });
}

int SettingsViewController::numberOfSectionsInTableView(platform::TableView*)
{
    return 2;
}

int SettingsViewController::numberOfRowsInSection(platform::TableView*, int section)
{
    // Section 0 rows are 0 binding, 1 password and 2 version check; section 1 holds only sign-out.
    return section == 0 ? 3 : 1;
}

platform::TableViewCell* SettingsViewController::cellForRowAtIndexPath(platform::TableView* tableView,
                                                                      const platform::IndexPath& indexPath)
{
    if (indexPath.section == 1) {
        platform::TableViewCell* cell = tableView->dequeueReusableCell(kBtnIdentifier);
        cell->textLabel()->setText(QStringLiteral("退出登录"));
        return cell;
    }
    // The same kept cell instance is returned every time, so its state survives reloads.
    if (indexPath.row == 2)
        return m_checkVersionTableViewCell;
    platform::TableViewCell* cell = tableView->dequeueReusableCell(kRowIdentifier);
    cell->setAccessoryType(platform::TableViewCellAccessory::DisclosureIndicator);
    // Each configured row gets a fresh light grey selected background.
    auto* selected = new platform::ImageView;
    selected->setImage(UIColorUtil::color2Image(QColor(242, 242, 242)));
    cell->setSelectedBackgroundView(selected);
    QString detail;
    if (indexPath.row == 0) {
        cell->textLabel()->setText(QStringLiteral("账号绑定"));
        if (m_hasDataInfo)
            detail = platform::boolValue(m_dataInfo.value(QStringLiteral("IsBindJwch")))
                         ? platform::availableStringValue(m_dataInfo.value(QStringLiteral("JwchUserName")))
                         : QStringLiteral("未绑定");
    } else {
        cell->textLabel()->setText(QStringLiteral("修改密码"));
    }
    // Set on every path, so a reused cell shown as the password row never keeps the binding row's
    // detail.
    cell->detailTextLabel()->setText(detail);
    return cell;
}

double SettingsViewController::heightForRowAtIndexPath(platform::TableView*, const platform::IndexPath&)
{
    return 50;
}

double SettingsViewController::heightForHeaderInSection(platform::TableView*, int)
{
    return 18;
}

QWidget* SettingsViewController::viewForHeaderInSection(platform::TableView*, int)
{
    return clearView();
}

double SettingsViewController::heightForFooterInSection(platform::TableView*, int section)
{
    // Footers are 5 under the first group and 18 under the sign-out group.
    return section == 1 ? 18 : 5;
}

QWidget* SettingsViewController::viewForFooterInSection(platform::TableView*, int)
{
    return clearView();
}

void SettingsViewController::didSelectRowAtIndexPath(platform::TableView* tableView,
                                                     const platform::IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    platform::NavigationController* nav = navigationController();
    if (indexPath.section == 1) {
        confirmSignOut();
    } else if (indexPath.row == 0) {
        // The same binding screen instance is pushed each time; it survives pops because this list
        // is its parent.
        if (nav && m_accountNumberBindViewController)
            nav->pushViewController(m_accountNumberBindViewController, true);
    } else if (indexPath.row == 1) {
        // The password screen is made anew on each tap.
        if (nav)
            nav->pushViewController(new ChangePasswordViewController(platform::TableViewStyle::Grouped), true);
    } else if (m_checkVersionTableViewCell) {
        // Only row 2 of section 0 reaches here: the kept cell runs the version check itself.
        m_checkVersionTableViewCell->checkAppVersionInCell();
    }
}
