#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/kernel/ApplicationDelegate.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace platform { class ViewController; }
#include "platform/ui/kernel/Window.h"

// Names of the app-wide notifications of start-up and the tab shell.
inline const QString kLoginStateChange = QStringLiteral("loginStateChange");
inline const QString kLaunchOptionsDidReceiveRemoteNotification =
    QStringLiteral("kLaunchOptionsDidReceiveRemoteNotification");
inline const QString kLaunchOptionsDidReceiveLocalNotification =
    QStringLiteral("kLaunchOptionsDidReceiveLocalNotification");
inline const QString kBindPhoneNumber = QStringLiteral("bindPhoneNumber");
inline const QString kUILocalNotificationPageKey = QStringLiteral("UILocalNotificationPageKey");
// Launch options: the remote payload, and the user information of a local notification.
inline const QString kUIApplicationLaunchOptionsRemoteNotificationKey =
    QStringLiteral("UIApplicationLaunchOptionsRemoteNotificationKey");
inline const QString kUIApplicationLaunchOptionsLocalNotificationKey =
    QStringLiteral("UIApplicationLaunchOptionsLocalNotificationKey");

// Starts the app: analytics, the look of bars, the window, the push client
// and the launch picture; after 4.0 s the root becomes the tab shell or the
// login screen, and from then on follows "loginStateChange".
class AppDelegate : public QObject, public platform::ApplicationDelegate {
    Q_OBJECT
public:
    static constexpr double kLaunchSeconds = 4.0;

    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    platform::Window* window() const { return m_window; }

    // Application delegate.
    bool didFinishLaunchingWithOptions(const QVariantMap& launchOptions) override;
    void applicationWillEnterForeground() override;
    void applicationDidBecomeActive() override;

    void removeAdImageView();
    void loginState(bool isLogin);
    void loginStateChange(const platform::Notification& notification);
    void networkDidLogin(const platform::Notification& notification);

    // Analytics and push.
    void umengTrack();
    void jPushApplicationDidFinishLaunchingWithOptions(const QVariantMap& launchOptions);
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken);
    void didFailToRegisterForRemoteNotificationsWithError(const QString& error) { Q_UNUSED(error); }
    void didReceiveRemoteNotification(const QVariantMap& userInfo);
    void didReceiveRemoteNotificationFetchCompletionHandler(const QVariantMap& userInfo,
                                                            const std::function<void(int result)>& completion);
    // A local notification handed over by the system (tapped while not active).
    void didReceiveLocalNotification(const QVariantMap& userInfo);
    void jumpToPageWithLocalNotification(const QVariantMap& userInfo);
    static bool isCurriculumReminder(const QVariantMap& userInfo);

    // The push endpoint's base address.
    static QString pushEndpoint();

    // Look of bars, items and the window.
    static void initialNavigationBar();
    // Every screen lays out between the bars (installed once per process).
    static void installViewControllerHooks();

private:
    void setRoot(platform::ViewController* vc);

    QPointer<platform::Window> m_window;
    // Launch payloads waiting for the tab shell.
    std::optional<QVariantMap> m_launchRemotePayload;
    bool m_launchLocalReminder = false;
};
