/*
 * Drives start-up and root switching. didFinishLaunchingWithOptions starts analytics and push,
 * observes login changes, builds the window and shows the launch picture. Four seconds later
 * removeAdImageView waits for the login record and calls loginState, which sets the tab shell or
 * the login screen and then posts any launch payload held since start. From then on,
 * loginStateChange swaps the root on each login or logout. networkDidLogin binds the push alias to
 * the student once the login record is ready.
 */
#include "core/AppDelegate.h"
#include "core/GVGlobalConfig.h"

#include "core/KXAPIManager.h"
#include "core/KXAppMainConfigManager.h"
#include "core/KXDataCacheManager.h"
#include "core/MainViewController.h"
#include "core/StartAdManager.h"
#include "core/StartAdViewController.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/Values.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/services/PushClient.h"
#include "platform/ui/kernel/Appearance.h"
#include "platform/ui/kernel/Application.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"

#include <QFont>

namespace {
// True only when the root is a navigation controller whose first screen is the login screen,
// matched by class name. A missing window or an empty stack gives false.
bool rootIsLoginScreen(platform::Window* window)
{
    auto* nav = window ? qobject_cast<platform::NavigationController*>(window->rootViewController()) : nullptr;
    if (!nav || nav->viewControllers().isEmpty())
        return false;
    return nav->viewControllers().first()->className() == QLatin1String("NewLoginViewController");
}
} // namespace

AppDelegate::AppDelegate(QObject* parent) : QObject(parent)
{
    // The hook is installed before the window exists, so it reaches the screens loaded from then
    // on.
    installViewControllerHooks();
    connect(&platform::LocalNotificationCenter::sharedInstance(),
            &platform::LocalNotificationCenter::didReceiveLocalNotification, this,
            [this](const QVariantMap& userInfo) { didReceiveLocalNotification(userInfo); });
}

AppDelegate::~AppDelegate()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    QObject::disconnect(&platform::LocalNotificationCenter::sharedInstance(), nullptr, this, nullptr);
    // The window is deleted through the guarded pointer. If the window is already gone, data() is
    // null and the delete does nothing.
    delete m_window.data();
}

void AppDelegate::installViewControllerHooks()
{
    // A second AppDelegate does not add the hook twice.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    platform::ViewController::addViewDidLoadHook(
        [](platform::ViewController* vc) { vc->setEdgesForExtendedLayout(platform::ViewController::RectEdgeNone); });
}

QString AppDelegate::pushEndpoint()
{
    const KXAppMainConfigManager& config = KXAppMainConfigManager::sharedInstance();
    if (!config.KX_Jpush_Endpoint().isEmpty())
        return config.KX_Jpush_Endpoint();
    // A list without a push endpoint: the notice server's "/push".
    QString host = config.KX_App_Main_Host_2();
    // Trailing slashes are stripped so the join has exactly one: a host "srv//" gives "srv/push",
    // and an empty host gives an empty endpoint.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host.isEmpty() ? QString() : host + QStringLiteral("/push");
}

bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap& launchOptions)
{
    auto& center = platform::NotificationCenter::defaultCenter();
    // 1. Analytics (the first read of the configuration list).
    umengTrack();
    // 2. Keyboard avoidance: the layer keeps the focused field visible by itself.
    // 3, 4. Login changes and the push client's login.
    center.addObserver(this, kLoginStateChange, [this](const platform::Notification& n) { loginStateChange(n); });
    // Registered before the push client is set up below, so its login notice can reach
    // networkDidLogin.
    center.addObserver(this, platform::PushClient::NetworkDidLoginNotification,
                       [this](const platform::Notification& n) { networkDidLogin(n); });
    // 5, 6, 7. Window and look.
    m_window = new platform::Window;
    // The shared look is set before any navigation controller is created.
    initialNavigationBar();
    m_window->setBackgroundColor(Qt::white);
    m_window->setTintColor(GVGlobalConfig::colorWithHexString(QStringLiteral("#2dc5ff")));
    m_window->makeKeyAndVisible();
    // 8. Push set-up and launch payloads.
    jPushApplicationDidFinishLaunchingWithOptions(launchOptions);
    // 9. The launch picture (creating the manager starts its request).
    m_window->setRootViewController(StartAdManager::sharedInstance().startAdVC());
    // 10. The root switch.
    platform::after(kLaunchSeconds, this, [this] { removeAdImageView(); });
    return true;
}

void AppDelegate::initialNavigationBar()
{
    platform::Appearance& look = platform::Appearance::shared();
    look.navigationBarColor = GVGlobalConfig::colorWithHexString(QStringLiteral("#22b9f4"));
    look.navigationItemTint = Qt::white;
    look.navigationTitleFont = platform::Font::boldSystemFont(18);
    look.navigationTitleColor = Qt::white;
    look.navigationBarTranslucent = true;
    look.navigationBackIndicator = platform::Image::named(QStringLiteral("backItemImage3"));
    look.navigationBarBackground = platform::Image::named(QStringLiteral("UINavgationBg.png"));
    look.tabBarSelectedTitleColor = GVGlobalConfig::colorWithHexString(QStringLiteral("#22b9f4"));
}

void AppDelegate::umengTrack()
{
    const KXAppMainConfigManager& config = KXAppMainConfigManager::sharedInstance();
    platform::AnalyticsClient& analytics = platform::AnalyticsClient::sharedInstance();
    analytics.startWithAppkey(config.KX_UMeng_appKey(), 0, config.KX_UMeng_channel());
    analytics.updateOnlineConfig();
}

void AppDelegate::jPushApplicationDidFinishLaunchingWithOptions(const QVariantMap& launchOptions)
{
    const KXAppMainConfigManager& config = KXAppMainConfigManager::sharedInstance();
    platform::PushClient& push = platform::PushClient::sharedInstance();
    push.registerForRemoteNotificationTypes(platform::PushClient::TypeBadge | platform::PushClient::TypeSound
                                            | platform::PushClient::TypeAlert);
    push.setupWithOption(launchOptions, config.KX_Jpush_appKey(), config.KX_Jpush_channel(),
                         config.KX_Jpush_isProduction(), pushEndpoint());

    // Held until the 4.0 s switch has put the tab shell in place.
    const QVariant remote = launchOptions.value(kUIApplicationLaunchOptionsRemoteNotificationKey);
    // Only a map payload is kept; a remote payload of any other type is dropped.
    if (remote.typeId() == QMetaType::QVariantMap)
        m_launchRemotePayload = remote.toMap();
    const QVariant local = launchOptions.value(kUIApplicationLaunchOptionsLocalNotificationKey);
    // The local flag is set only for a curriculum reminder; other local notifications at launch
    // are ignored.
    if (local.typeId() == QMetaType::QVariantMap && isCurriculumReminder(local.toMap()))
        m_launchLocalReminder = true;
}

void AppDelegate::removeAdImageView()
{
    // Which root comes depends on the login record, read whole once the
    // keyring has answered (it usually has long before the 4 s are over).
    UserInfoManager::whenSecretsLoaded(this, [this] { loginState(UserInfoManager::sharedInstance().isUserLoginning()); });
}

void AppDelegate::setRoot(platform::ViewController* vc)
{
    if (m_window)
        m_window->setRootViewController(vc);
}

void AppDelegate::loginState(bool isLogin)
{
    // The pending payloads are taken and cleared first, so each is posted at most once even if
    // loginState runs again.
    const std::optional<QVariantMap> remote = m_launchRemotePayload;
    const bool local = m_launchLocalReminder;
    m_launchRemotePayload.reset();
    m_launchLocalReminder = false;

    if (isLogin) {
        // Each login builds a fresh tab shell with a new main screen.
        setRoot(new platform::NavigationController(new MainViewController));
        auto& center = platform::NotificationCenter::defaultCenter();
        // Posted only after the tab shell is the root, with the remote payload as user information
        // and no object.
        if (remote)
            center.postNotificationName(kLaunchOptionsDidReceiveRemoteNotification, QVariant(), *remote);
        if (local)
            center.postNotificationName(kLaunchOptionsDidReceiveLocalNotification);
        return;
    }
    // A login screen already at the root is kept rather than rebuilt.
    if (rootIsLoginScreen(m_window))
        return;
    // If no class of that name can be made, the root stays as it is, including the launch picture.
    if (platform::ViewController* login = platform::ViewController::createByName(QStringLiteral("NewLoginViewController")))
        setRoot(new platform::NavigationController(login));
}

void AppDelegate::loginStateChange(const platform::Notification& notification)
{
    // The notification's object carries the new state: true means logged in.
    if (platform::boolValue(notification.object)) {
        setRoot(new platform::NavigationController(new MainViewController));
        // The push client logged in before the student did (the login screen
        // came first): the alias is set now, or no push would reach this
        // student until the next start.
        if (!platform::PushClient::sharedInstance().registrationID().isEmpty())
            networkDidLogin(notification);
        return;
    }
    // On logout the login screen is built before the caches are cleared and is set as root
    // afterwards. If it cannot be made, the caches are still cleared and the root is left
    // unchanged.
    platform::ViewController* login = platform::ViewController::createByName(QStringLiteral("NewLoginViewController"));
    auto* nav = login ? new platform::NavigationController(login) : nullptr;
    KXDataCacheManager::clearAllDataCacheWithCurrentUserChatVeiw();
    if (nav)
        setRoot(nav);
}

void AppDelegate::networkDidLogin(const platform::Notification& notification)
{
    // The alias is the student's: known once the login record is read whole.
    if (!UserInfoManager::secretsLoaded()) {
        // Retries itself with the same notification once the record is loaded.
        UserInfoManager::whenSecretsLoaded(this, [this, notification] { networkDidLogin(notification); });
        return;
    }
    UserInfoManager& users = UserInfoManager::sharedInstance();
    // No alias is set without a logged-in student and a user record.
    if (!users.isUserLoginning() || !users.user())
        return;
    // Passes empty tags and the lowercased notice_uid as the alias, so "AB12" becomes "ab12".
    platform::PushClient::sharedInstance().setTagsAlias({}, users.user()->notice_uid.toLower());
}

void AppDelegate::applicationWillEnterForeground()
{
    platform::LocalNotificationCenter& local = platform::LocalNotificationCenter::sharedInstance();
    // Entering the foreground clears the badge and cancels every pending local notification.
    local.setApplicationIconBadgeNumber(0);
    local.cancelAllLocalNotifications();
}

void AppDelegate::applicationDidBecomeActive()
{
    KXAPIManager::refreshCurrentNetworkTimestampStartImmediately(true);
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken)
{
    platform::PushClient::sharedInstance().registerDeviceToken(deviceToken);
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap& userInfo)
{
    platform::PushClient::sharedInstance().handleRemoteNotification(userInfo);
}

void AppDelegate::didReceiveRemoteNotificationFetchCompletionHandler(const QVariantMap& userInfo,
                                                                     const std::function<void(int)>& completion)
{
    platform::PushClient::sharedInstance().handleRemoteNotification(userInfo);
    // The completion, if given, is always called with 0 after handling.
    if (completion)
        completion(0);   // new data
}

void AppDelegate::didReceiveLocalNotification(const QVariantMap& userInfo)
{
    // Handled only when the app is not active; a notification arriving while the app is active is
    // ignored here.
    if (platform::Application::sharedApplication()->applicationState() != platform::Application::StateActive)
        jumpToPageWithLocalNotification(userInfo);
}

bool AppDelegate::isCurriculumReminder(const QVariantMap& userInfo)
{
    // Shared by launch handling and by later notifications, so both treat the same maps as
    // reminders.
    return platform::availableStringValue(userInfo.value(kUILocalNotificationPageKey))
        == QLatin1String("CurriculumViewController");
}

void AppDelegate::jumpToPageWithLocalNotification(const QVariantMap& userInfo)
{
    if (isCurriculumReminder(userInfo))
        platform::NotificationCenter::defaultCenter().postNotificationName(kLaunchOptionsDidReceiveLocalNotification);
}
