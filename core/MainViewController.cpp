/*
 * Builds the tab shell. tab() creates each tab screen on first use by class name, keeps it in a
 * QPointer slot, and sets its title, icons and tag. viewDidLoad installs the tabs in the order
 * notice, campus, discovery, me, and subscribes to three notifications; the destructor drops those
 * subscriptions. Selecting a tab rewrites the shell's own navigation item, because that item is
 * what the shared bar shows. The notification handlers push a chat or timetable screen onto the
 * navigation controller that holds the shell, or present the phone-verification screen modally.
 */
#include "core/MainViewController.h"

#include "core/AppDelegate.h"
#include "core/CheckBindTel.h"
#include "core/CheckVersion.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/ViewControllerInitialisers.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/navigation/TabBarItem.h"

#include <QWidget>

namespace {

// A property of a tab screen that only that screen's subsystem knows the
// type of (bar items, title views).
template <class T> T* propertyObject(QObject* screen, const char* name)
{
    // A null screen, or a property that holds no QObject of type T, gives null, so callers simply
    // clear that bar slot.
    if (!screen)
        return nullptr;
    return qobject_cast<T*>(screen->property(name).value<QObject*>());
}

} // namespace

MainViewController::MainViewController(QObject* parent) : platform::TabBarController(parent) {}

MainViewController::~MainViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

platform::ViewController* MainViewController::tab(QPointer<platform::ViewController>& slot, const QString& className,
                                                  const QString& title, const QString& image, int tag)
{
    // If the screen has been deleted, the QPointer reads null and the next call builds a fresh
    // screen with the same settings.
    if (!slot) {
        platform::ViewController* vc = createByName(className);
        if (!vc)
            vc = new platform::ViewController;   // a subsystem not linked in: an empty tab
        platform::TabBarItem* item = vc->tabBarItem();
        item->setTitle(title);
        item->setImage(platform::Image::named(image));
        // The selected icon is the image name plus "_a", e.g. "2_tab_0" becomes "2_tab_0_a". It is
        // drawn in its own colours rather than tinted.
        item->setSelectedImage(platform::Image::named(image + QStringLiteral("_a"))
                                   .withRenderingMode(platform::Image::RenderingMode::AlwaysOriginal));
        // The tag, not the tab position, drives tabBarDidSelectItem. The tags are notice 1, campus
        // 0, me 2 and discovery 3, while the positions follow the setViewControllers order.
        item->setTag(tag);
        slot = vc;
    }
    return slot;
}

platform::ViewController* MainViewController::noticeVC()
{
    return tab(m_noticeVC, QStringLiteral("ChatListViewController"), QStringLiteral("通知"),
               QStringLiteral("2_tab_0"), 1);
}

platform::ViewController* MainViewController::campusVC()
{
    return tab(m_campusVC, QStringLiteral("KXCollectionViewController"), QStringLiteral("校园"),
               QStringLiteral("2_tab_1"), 0);
}

platform::ViewController* MainViewController::discoveryVC()
{
    return tab(m_discoveryVC, QStringLiteral("DiscoveryViewController"), QStringLiteral("发现"),
               QStringLiteral("2_tab_2"), 3);
}

platform::ViewController* MainViewController::meVC()
{
    return tab(m_meVC, QStringLiteral("NewMeViewController"), QStringLiteral("我"), QStringLiteral("2_tab_3"), 2);
}

platform::ViewController* MainViewController::phoneVerificationVC()
{
    if (!m_phoneVerificationVC) {
        platform::ViewController* vc = createByName(QStringLiteral("PhoneVerificationViewController"));
        // A missing class leaves the slot empty, so every later call tries to create the screen
        // again and returns null.
        if (!vc)
            return nullptr;
        vc->setTitle(QStringLiteral("手机验证"));
        // Kept for every later presentation; it dies with the shell.
        vc->setParent(this);
        m_phoneVerificationVC = vc;
    }
    return m_phoneVerificationVC;
}

platform::NavigationController* MainViewController::shellNavigationController() const
{
    return navigationController();
}

void MainViewController::viewDidLoad()
{
    platform::TabBarController::viewDidLoad();
    auto& center = platform::NotificationCenter::defaultCenter();

    // Screens pushed above the shell show a back arrow without text.
    navigationItem()->setBackBarButtonItem(new platform::BarButtonItem(QString(), {}, navigationItem()));

    // Creating all four tabs here fixes their order; later accessor calls return these same
    // screens while they live.
    setViewControllers({noticeVC(), campusVC(), discoveryVC(), meVC()});
    // The bar is set for the notice tab by hand, because the setDidSelect callback is installed
    // only after index 0 is selected.
    tabBarDidSelectItem(noticeVC()->tabBarItem());
    setSelectedIndex(0);

    center.addObserver(this, kLaunchOptionsDidReceiveRemoteNotification,
                       [this](const platform::Notification& n) { launchOptionsDidReceiveRemoteNotification(n); });
    center.addObserver(this, kLaunchOptionsDidReceiveLocalNotification,
                       [this](const platform::Notification& n) { launchOptionsDidReceiveLocalNotification(n); });

    // The version check runs each time the view loads, with the shell passed along.
    CheckVersion::checkAppVersionFromNetwork(this);

    setDidSelect([this](platform::ViewController* vc) {
        // A null selection leaves the bar as it was.
        if (vc)
            tabBarDidSelectItem(vc->tabBarItem());
    });

    center.addObserver(this, kBindPhoneNumber, [this](const platform::Notification& n) { bindPhoneNumber(n); });
}

void MainViewController::viewDidAppear(bool animated)
{
    platform::TabBarController::viewDidAppear(animated);
    // The bound-phone check runs on every appearance, including each return from a screen pushed
    // above the shell.
    CheckBindTel::checkBindTel();
}

void MainViewController::tabBarDidSelectItem(platform::TabBarItem* item)
{
    if (!item)
        return;
    platform::NavigationItem* nav = navigationItem();
    // Clearing the title view and right item first keeps the previous tab's items off the bar when
    // the new tag adds none.
    nav->setTitleView(nullptr);
    setTitle(item->title());
    nav->setTitle(item->title());
    nav->setRightBarButtonItem(nullptr);
    // Tag 0 puts the campus screen's titleLabel in the bar. Tags 1 and 3 take a screen's
    // rightBarButtonItem. Any other tag leaves the plain title.
    switch (item->tag()) {
    case 0:
        nav->setTitleView(propertyObject<QWidget>(campusVC(), "titleLabel"));
        break;
    case 1:
        nav->setRightBarButtonItem(propertyObject<platform::BarButtonItem>(meVC(), "rightBarButtonItem"));
        break;
    case 3:
        nav->setRightBarButtonItem(propertyObject<platform::BarButtonItem>(discoveryVC(), "rightBarButtonItem"));
        break;
    default:
        break;
    }
}

void MainViewController::launchOptionsDidReceiveRemoteNotification(const platform::Notification& notification)
{
    // When no student is logged in, the notification is dropped without opening anything.
    if (!UserInfoManager::sharedInstance().isUserLoginning())
        return;
    platform::NavigationController* nav = shellNavigationController();
    if (!nav)
        return;
    // The sender is in place before the screen starts up during creation.
    platform::ViewController* chat = platform::ViewControllerInitialisers::createByName(
        QStringLiteral("QMDemoParloMessageTableViewController"), QStringLiteral("initWithFromId:"),
        {platform::availableStringValue(notification.userInfo.value(QStringLiteral("from_id")))});
    if (!chat)
        return;
    // The pushed chat screen takes the sender's name from "from_name" as its title.
    chat->setTitle(platform::availableStringValue(notification.userInfo.value(QStringLiteral("from_name"))));
    nav->pushViewController(chat, true);
}

void MainViewController::launchOptionsDidReceiveLocalNotification(const platform::Notification&)
{
    if (!UserInfoManager::sharedInstance().isUserLoginning())
        return;
    platform::NavigationController* nav = shellNavigationController();
    platform::ViewController* timetable = createByName(QStringLiteral("CurriculumViewController"));
    if (!nav || !timetable) {
        // The created screen has no other owner, so it is deleted when nothing can show it;
        // deleting a null pointer does nothing.
        delete timetable;
        return;
    }
    nav->pushViewController(timetable, true);
}

void MainViewController::bindPhoneNumber(const platform::Notification& notification)
{
    showVelificationAlertViewActionWithDefaultPhoneNumber(platform::availableStringValue(notification.object));
}

void MainViewController::showVelificationAlertViewActionWithDefaultPhoneNumber(const QString& phoneNumber)
{
    platform::ViewController* vc = phoneVerificationVC();
    platform::NavigationController* nav = shellNavigationController();
    // The "isShowing" property, set just below, stops a second notification from presenting the
    // screen again while it stays true.
    if (!vc || !nav || vc->property("isShowing").toBool())
        return;
    vc->setProperty("isShowing", true);
    // The number from the notification is filled in only when the screen exposes a phoneTextField.
    if (auto* field = propertyObject<platform::TextField>(vc, "phoneTextField"))
        field->setText(phoneNumber);
    // Each presentation wraps the kept screen in a new navigation controller, so the modal has its
    // own bar.
    auto* modal = new platform::NavigationController(vc);
    nav->presentViewController(modal, true);
}
