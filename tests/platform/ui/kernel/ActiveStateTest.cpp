// Leaving the app is the keyboard leaving all of its windows: the app's own
// dialog taking it is not, another program taking it is.
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/kernel/Application.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/testing/TestDriver.h"

#include <QDialog>

using namespace platform;

namespace {

// The window system gives the keyboard to a window of the app, or (none) to
// another program's.
void keyboardTo(QWidget* window)
{
    TestDriver::giveKeyboardTo(window);
    Clock::advance(1000);   // well past any grace the app allows
    TestDriver::processEvents();
}

} // namespace

TEST(ActiveState, TheAppsOwnWindowsAreNotLeavingIt)
{
    Clock::setManual(0);
    Window window(QSize(375, 667));
    window.makeKeyAndVisible();
    Application* app = Application::sharedApplication();
    app->launch();
    keyboardTo(&window);
    ASSERT_EQ(app->applicationState(), Application::StateActive);
    QStringList log;
    QObject guard;
    QObject::connect(app, &Application::willResignActive, &guard, [&] { log << "resign"; });
    QObject::connect(app, &Application::didBecomeActive, &guard, [&] { log << "active"; });

    // A picture chooser of the app opens, takes the keyboard and closes.
    auto* chooser = new QDialog(&window);
    chooser->resize(300, 300);
    chooser->show();
    keyboardTo(chooser);
    chooser->hide();
    keyboardTo(&window);
    EXPECT_EQ(log, QStringList());
    EXPECT_EQ(app->applicationState(), Application::StateActive);

    // Another program takes the keyboard, from the chooser or from the
    // window, and gives it back.
    for (QWidget* from : {static_cast<QWidget*>(chooser), static_cast<QWidget*>(&window)}) {
        log.clear();
        from->show();
        keyboardTo(from);
        keyboardTo(nullptr);
        EXPECT_EQ(log, QStringList{"resign"});
        EXPECT_EQ(app->applicationState(), Application::StateInactive);
        keyboardTo(&window);
        EXPECT_EQ(log, (QStringList{"resign", "active"}));
    }
    chooser->hide();
    delete chooser;
    Clock::reset();
}
