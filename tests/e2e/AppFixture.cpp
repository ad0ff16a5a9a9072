#include "AppFixture.h"

#include "app/RegisterScreens.h"
#include "core/CheckVersion.h"
#include "core/GVGlobalConfig.h"
#include "core/MainViewController.h"
#include "core/KXAPIManager.h"
#include "core/StartAdManager.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/services/PushClient.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Application.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <optional>

AppFixture::AppFixture() : m_servers(std::make_unique<standin::StandInServers>())
{
    // EXPECT rather than ASSERT, because a constructor cannot return early: a failed start is
    // recorded and setup carries on.
    EXPECT_TRUE(m_servers->start());
    auto list = platform::readPlistFile(platform::Bundle::pathForResource(QStringLiteral("KXAppMainConfig"),
                                                                          QStringLiteral("plist")));
    // A missing or unreadable list gives an empty map, so the written config then holds only the
    // keys inserted below.
    QVariantMap config = list ? list->toMap() : QVariantMap();
    QVariantMap hosts = config.value(QStringLiteral("KX_App_Main_Host")).toMap();
    const QVariantMap test{{QStringLiteral("KX_App_Main_Host_1"), m_servers->campusBaseUrl()},
                           {QStringLiteral("KX_App_Main_Host_2"), m_servers->noticeBaseUrl()},
                           {QStringLiteral("KX_Upload_Endpoint"), m_servers->noticeBaseUrl() + QStringLiteral("/upload")}};
    hosts.insert(QStringLiteral("KX_App_Main_Host_Test"), test);
    hosts.insert(QStringLiteral("KX_App_Main_Host_Publish"), test);
    config.insert(QStringLiteral("KX_App_Main_Host"), hosts);
    config.insert(QStringLiteral("KX_App_Main_Is_Publish"), false);
    // The nested maps are values, so each changed level has to be inserted back into its parent,
    // as done on the following lines.
    QVariantMap push = config.value(QStringLiteral("KX_Jpush_Config")).toMap();
    QVariantMap pushTest = push.value(QStringLiteral("KX_Jpush_Config_Test")).toMap();
    pushTest.insert(QStringLiteral("KX_Jpush_Endpoint"), m_servers->noticeBaseUrl() + QStringLiteral("/push"));
    push.insert(QStringLiteral("KX_Jpush_Config_Test"), pushTest);
    config.insert(QStringLiteral("KX_Jpush_Config"), push);
    const QString path = QDir(testsupport::scratchDir()).filePath(QStringLiteral("KXAppMainConfig.plist"));
    EXPECT_TRUE(platform::writePlistFile(path, config, platform::PlistFormat::Xml));
    qputenv("CAMPUS_CONFIG", path.toUtf8());
    registerAppScreens();
    // The clock is fixed at the current wall time; from here on only advance moves it.
    platform::Clock::setManual(QDateTime::currentMSecsSinceEpoch());
}

AppFixture::~AppFixture()
{
    // The delegate is detached before m_app frees it, so the shared application never holds a
    // dangling pointer; push and clock are then reset for the next fixture.
    platform::Application::sharedApplication()->setDelegate(nullptr);
    m_app.reset();
    platform::PushClient::sharedInstance().stop();
    platform::Clock::reset();
}

platform::Window* AppFixture::window() const
{
    return m_app ? m_app->window() : nullptr;
}

void AppFixture::launch(const QVariantMap& options)
{
    m_app = std::make_unique<AppDelegate>();
    platform::Application::sharedApplication()->setDelegate(m_app.get());
    platform::Application::sharedApplication()->launch(options);
    platform::TestDriver::processEvents();
}

void AppFixture::restart(const QVariantMap& options)
{
    // Order matters: detach and background the old delegate, destroy it, reload defaults so stored
    // data is read again, and reset the shared managers so they rebuild from that data.
    platform::Application::sharedApplication()->setDelegate(nullptr);
    platform::Application::sharedApplication()->simulateEnterBackground();
    m_app.reset();
    platform::UserDefaults::standardUserDefaults().reload();
    UserInfoManager::resetSharedInstanceForTesting();
    StartAdManager::resetSharedInstanceForTesting();
    CheckVersion::resetForTesting();
    launch(options);
}

void AppFixture::advance(double seconds)
{
    testsupport::advanceClock(seconds);
}

platform::NavigationController* AppFixture::rootNavigation() const
{
    return window() ? qobject_cast<platform::NavigationController*>(window()->rootViewController()) : nullptr;
}

platform::ViewController* AppFixture::rootScreen() const
{
    if (!window())
        return nullptr;
    // A navigation root with an empty stack yields nullptr, not the navigation controller itself.
    if (auto* nav = rootNavigation())
        return nav->viewControllers().isEmpty() ? nullptr : nav->viewControllers().first();
    return window()->rootViewController();
}

QString AppFixture::rootScreenClass() const
{
    platform::ViewController* vc = rootScreen();
    return vc ? vc->className() : QString();
}

bool AppFixture::loginThroughApi()
{
    return testsupport::logInThroughApi(standin::StandInServers::demoLoginName(),
                                        standin::StandInServers::demoPassword());
}

MainViewController* AppFixture::launchLoggedIn()
{
    if (!loginThroughApi())
        return nullptr;
    launch();
    // The launch picture gives way at 4.0 s; the tests still see it at 3.9 s and the next screen
    // after another 0.1 s.
    advance(4.0);
    return qobject_cast<MainViewController*>(rootScreen());
}

bool AppFixture::logInByTyping()
{
    QWidget* user = platform::TestDriver::findByName(QStringLiteral("usernameTextField"), window());
    QWidget* pass = platform::TestDriver::findByName(QStringLiteral("passwordTextField"), window());
    QWidget* button = platform::TestDriver::findByName(QStringLiteral("logInButton"), window());
    if (!user || !pass || !button)
        return false;
    platform::TestDriver::type(user, standin::StandInServers::demoLoginName());
    platform::TestDriver::type(pass, standin::StandInServers::demoPassword());
    if (!platform::TestDriver::tap(button))
        return false;
    return testsupport::waitUntil([this] { return rootScreenClass() == QLatin1String("MainViewController"); });
}

bool AppFixture::logInFromAnotherDevice(const QString& deviceId)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("account"), standin::StandInServers::demoLoginName());
    // The password is sent as its SHA-512 hash, the same value the tests expect from the app's own
    // login request.
    query.addQueryItem(QStringLiteral("password"), GVGlobalConfig::getSHA512String(standin::StandInServers::demoPassword()));
    query.addQueryItem(QStringLiteral("imei"), deviceId);
    QUrl url(m_servers->campusBaseUrl() + QStringLiteral("/ajax/AjaxSystem/AppLogin"));
    url.setQuery(query);
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(url));
    // done is false if the wait runs out; the reply is still read, and the result is true only if
    // the request finished and its JSON "Success" is true.
    const bool done = testsupport::waitUntil([reply] { return reply->isFinished(); });
    const auto parsed = platform::parseJson(reply->readAll());
    reply->deleteLater();
    return done && parsed && platform::boolValue(parsed->toMap().value(QStringLiteral("Success")));
}

bool AppFixture::waitForPushRegistration()
{
    return testsupport::waitUntil([] { return !platform::PushClient::sharedInstance().registrationID().isEmpty(); });
}

platform::ViewController* AppFixture::openBridgePage()
{
    QWidget* card = nullptr;
    // The lambda stores the found card while polling, with a limit of 8000, so the tap below uses
    // the widget that ended the wait.
    if (!testsupport::waitUntil([&] { return (card = platform::TestDriver::findByName(QStringLiteral("校园新闻"), window())); }, 8000)
        || !platform::TestDriver::tap(card))
        return nullptr;
    platform::NavigationController* nav = rootNavigation();
    // Exactly two controllers are expected: the shell's root plus the pushed page.
    if (!nav || nav->viewControllers().size() != 2)
        return nullptr;
    platform::ViewController* page = nav->topViewController();
    // The page counts as loaded only when its title becomes "桥接测试", within a limit of 30000.
    if (page->className() != QLatin1String("KXWebJsbridgeQzWebViewController")
        || !platform::TestDriver::waitUntil([&] { return page->title() == QStringLiteral("桥接测试"); }, 30000))
        return nullptr;
    // Events are processed for another 500 so the page can settle before the caller uses it.
    testsupport::processEventsFor(500);
    return page;
}

bool AppFixture::pressPageControlByKeys(platform::ViewController* page, int tabs)
{
    QWidget* web = platform::TestDriver::findByClass("platform::WebView", page->view());
    // (30, 20) is taken inside the web view and mapped into window coordinates, because tapAt
    // works on the window.
    if (!web || !platform::TestDriver::tapAt(window(), web->mapTo(window(), QPoint(30, 20))))
        return false;
    testsupport::processEventsFor(200);
    // With tabs at zero, only Return is pressed; each Tab is followed by a 50 pause.
    for (int i = 0; i < tabs; ++i) {
        platform::TestDriver::pressKey(Qt::Key_Tab, Qt::NoModifier, window());
        testsupport::processEventsFor(50);
    }
    platform::TestDriver::pressKey(Qt::Key_Return, Qt::NoModifier, window());
    return true;
}

QString AppFixture::shotsDir()
{
    return testsupport::screensDir();
}

LoginScreenViews AppFixture::openLoginScreen()
{
    launch();
    advance(4.0);
    return loginScreenViews();
}

LoginScreenViews AppFixture::loginScreenViews() const
{
    LoginScreenViews s;
    // A control that is missing or of another class stays null; found() reports whether all three
    // are present.
    s.user = qobject_cast<platform::TextField*>(platform::TestDriver::findByName("usernameTextField", window()));
    s.pass = qobject_cast<platform::TextField*>(platform::TestDriver::findByName("passwordTextField", window()));
    s.button = qobject_cast<platform::Button*>(platform::TestDriver::findByName("logInButton", window()));
    return s;
}
