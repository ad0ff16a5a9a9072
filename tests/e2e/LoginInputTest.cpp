#include "AppFixture.h"

#include "account/NewLoginViewController.h"
#include "core/MainViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Keyboard.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

using platform::TestDriver;

// The login screen as a student with a mouse and a keyboard uses it: every
// click and key goes through the window.
namespace {

const QString kLoginPath = QStringLiteral("/ajax/AjaxSystem/AppLogin");

int loginRequests(AppFixture& f)
{
    int n = 0;
    for (const auto& r : f.servers().requests())
        n += r.path == kLoginPath;
    return n;
}

QWidget* focused()
{
    return QApplication::focusWidget();
}

// Counts the keyboard's show and hide announcements.
struct KeyboardLog {
    QObject owner;
    QStringList seen;
    KeyboardLog()
    {
        auto& center = platform::NotificationCenter::defaultCenter();
        center.addObserver(&owner, platform::Keyboard::WillShowNotification,
                           [this](const platform::Notification&) { seen << "show"; });
        center.addObserver(&owner, platform::Keyboard::WillHideNotification,
                           [this](const platform::Notification&) { seen << "hide"; });
    }
};

} // namespace

TEST(LoginByMouseAndKeyboard, ClickTypeClickTypeClickLogsIn)
{
    AppFixture f;
    const LoginScreenViews s = f.openLoginScreen();
    ASSERT_TRUE(s.found());
    f.servers().clearRequests();

    ASSERT_TRUE(TestDriver::type(s.user, standin::StandInServers::demoLoginName()));
    EXPECT_EQ(s.user->text(), standin::StandInServers::demoLoginName()) << "keys typed after the click are kept";
    ASSERT_TRUE(TestDriver::type(s.pass, standin::StandInServers::demoPassword()));
    EXPECT_EQ(s.pass->text(), standin::StandInServers::demoPassword());
    EXPECT_EQ(s.user->text(), standin::StandInServers::demoLoginName());
    ASSERT_TRUE(TestDriver::tapText("登录", f.window()));

    ASSERT_TRUE(testsupport::waitUntil([&] { return qobject_cast<MainViewController*>(f.rootScreen()); }));
    ASSERT_EQ(loginRequests(f), 1);
    for (const auto& r : f.servers().requests()) {
        if (r.path == kLoginPath) {
            EXPECT_EQ(r.query.queryItemValue("account"), standin::StandInServers::demoLoginName());
        }
    }
}

// A click into a field gives it the focus and it keeps it, whether another
// field was editing or none was; the keys then go there.
TEST(LoginByMouseAndKeyboard, ClickIntoAFieldGivesItTheFocusAndKeepsIt)
{
    AppFixture f;
    const LoginScreenViews s = f.openLoginScreen();
    ASSERT_TRUE(s.found());
    // The screen opens with the keys in its first field, keyboard up.
    EXPECT_EQ(focused(), s.user);
    EXPECT_TRUE(platform::Keyboard::isVisible());
    KeyboardLog keyboard;

    struct Step {
        platform::TextField* field;
        const char* key;
    };
    const Step steps[] = {{s.pass, "p"}, {s.user, "1"}, {s.user, "2"}, {s.pass, "q"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.field->objectName().toStdString());
        ASSERT_TRUE(TestDriver::tap(step.field));
        f.advance(0.5);
        EXPECT_EQ(focused(), step.field);
        EXPECT_TRUE(platform::Keyboard::isVisible());
        TestDriver::typeText(step.key);
    }
    EXPECT_EQ(s.user->text(), "12");
    EXPECT_EQ(s.pass->text(), "pq");
    // The keyboard stayed up from field to field.
    EXPECT_EQ(keyboard.seen, QStringList{});
}

// While a field is editing, a click on the screen's background ends editing;
// without editing the same click does nothing; the buttons work either way.
TEST(LoginByMouseAndKeyboard, BackgroundClickEndsEditingOnlyWhileEditing)
{
    AppFixture f;
    const LoginScreenViews s = f.openLoginScreen();
    ASSERT_TRUE(s.found());
    auto* login = qobject_cast<NewLoginViewController*>(f.rootScreen());
    ASSERT_NE(login, nullptr);
    QWidget* window = f.window();
    platform::View* view = login->view();
    // An empty spot between the logo and the fields, and the logo itself.
    const QPoint empty = view->mapTo(window, QPoint(view->width() / 2, 170));
    const QPoint logo = login->logoLabel()->mapTo(window, login->logoLabel()->rect().center());
    ASSERT_EQ(window->childAt(empty), view);

    for (const QPoint& background : {empty, logo}) {
        ASSERT_TRUE(TestDriver::tap(s.user));
        ASSERT_EQ(focused(), s.user);
        // A drag is no tap: the field keeps editing.
        TestDriver::swipe(window, background, background + QPoint(0, 40));
        EXPECT_EQ(focused(), s.user);
        TestDriver::tapAt(window, background);
        EXPECT_EQ(focused(), nullptr);
        EXPECT_FALSE(platform::Keyboard::isVisible());
    }

    KeyboardLog keyboard;
    TestDriver::tapAt(window, empty);
    TestDriver::tapAt(window, logo);
    EXPECT_EQ(focused(), nullptr);
    EXPECT_TRUE(keyboard.seen.isEmpty());

    // The login button takes its click while the password field is editing.
    TestDriver::type(s.user, standin::StandInServers::demoLoginName());
    TestDriver::type(s.pass, standin::StandInServers::demoPassword());
    ASSERT_EQ(focused(), s.pass);
    f.servers().clearRequests();
    ASSERT_TRUE(TestDriver::tap(s.button));
    EXPECT_TRUE(testsupport::waitUntil([&] { return loginRequests(f) == 1; }));
}

// Tab goes from the account to the password field and Shift+Tab back; the
// buttons are not on the way (as on the phone, only text inputs take keys).
TEST(LoginByMouseAndKeyboard, TabAndShiftTabMoveBetweenTheFields)
{
    AppFixture f;
    const LoginScreenViews s = f.openLoginScreen();
    ASSERT_TRUE(s.found());
    ASSERT_TRUE(TestDriver::type(s.user, "2026"));
    TestDriver::pressKey(Qt::Key_Tab);
    EXPECT_EQ(focused(), s.pass);
    TestDriver::typeText("secret");
    TestDriver::pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), s.user);
    EXPECT_EQ(s.user->text(), "2026");
    EXPECT_EQ(s.pass->text(), "secret");
    EXPECT_TRUE(s.button->isEnabled());
}
