#pragma once

#include "core/AppDelegate.h"
#include "server/StandInServers.h"

#include <QString>
#include <QVariantMap>
#include <memory>

class MainViewController;
namespace platform { class Button; class NavigationController; class TextField; class ViewController; class Window; }

// The login screen's controls, found by their names.
struct LoginScreenViews {
    platform::TextField* user = nullptr;
    platform::TextField* pass = nullptr;
    platform::Button* button = nullptr;
    bool found() const { return user && pass && button; }
};

// The whole app against the stand-in servers, on the test clock: a config
// list pointing at the servers, the screens registered, a manual clock.
class AppFixture {
public:
    AppFixture();
    ~AppFixture();

    standin::StandInServers& servers() { return *m_servers; }
    AppDelegate* app() const { return m_app.get(); }
    platform::Window* window() const;

    // A new delegate and launch, as after a restart (stored data is read again).
    void launch(const QVariantMap& options = {});
    void restart(const QVariantMap& options = {});
    void advance(double seconds);

    // The window's root, or the first screen of a navigation root.
    platform::ViewController* rootScreen() const;
    platform::NavigationController* rootNavigation() const;
    QString rootScreenClass() const;

    // Launches without a record and waits out the launch picture.
    LoginScreenViews openLoginScreen();
    LoginScreenViews loginScreenViews() const;

    // Logs the demo student in through the server client (no screen).
    bool loginThroughApi();
    // Logged in through the server client, launched and past the launch
    // screen: the tab shell, or none.
    MainViewController* launchLoggedIn();
    // Types the demo student's account and password into the login screen on
    // show and taps "登录"; true once the tab shell is the root.
    bool logInByTyping();
    // The demo student logs in on another phone (a plain request with that
    // device id), as the server sees it.
    bool logInFromAnotherDevice(const QString& deviceId);
    bool waitForPushRegistration();

    // With the campus tab shown: a click on its card "校园新闻" (a picture,
    // named for screen readers) opens the bridge page; the page once loaded,
    // or none.
    platform::ViewController* openBridgePage();
    // On a loaded page: a click on its heading, then Tab `tabs` times (the
    // page keeps the keys it is given) and Return.
    bool pressPageControlByKeys(platform::ViewController* page, int tabs);

    static QString shotsDir();   // build/screens (failing tests save theirs there too)

private:
    std::unique_ptr<standin::StandInServers> m_servers;
    std::unique_ptr<AppDelegate> m_app;
};
