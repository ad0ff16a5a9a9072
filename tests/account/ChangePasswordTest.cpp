/*
 * Tests the change-password screen against the local servers. openScreen() logs the demo student
 * in and pushes the screen above a plain root controller; the tests then type into its two
 * password fields, tap its eye buttons and submit through TestDriver. They check the layout and
 * placeholders, when the button turns enabled, that each eye changes only its own field, the
 * fields sent to AppChangePassword, the toast, the pop on success, and which password AppLogin
 * accepts afterwards.
 */
#include "tests/account/AccountFixture.h"

#include "account/ChangePasswordViewController.h"
#include "account/PasswordTextFieldTableViewCell.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"

using platform::TestDriver;

class ChangePasswordTest : public AccountTest {
protected:
    ChangePasswordViewController* openScreen()
    {
        // Null when login fails, which is why every test asserts the screen before using it.
        if (!loginDemoStudent())
            return nullptr;
        // A root below the screen lets it be popped; a stack of size 1 then means the screen has
        // closed.
        showRoot(new platform::ViewController);
        auto* screen = new ChangePasswordViewController(platform::TableViewStyle::Grouped);
        // Pushed without animation, so one processEvents() lays it out.
        nav()->pushViewController(screen, false);
        TestDriver::processEvents();
        return screen;
    }

    void typeAndSubmit(ChangePasswordViewController* screen, const QString& current, const QString& next)
    {
        TestDriver::type(screen->oldPasswordCell()->textField(), current);
        TestDriver::type(screen->passwordCell()->textField(), next);
        // Tapping does nothing while either field is empty, so both are typed first.
        TestDriver::tap(screen->subBtn());
    }
};

// Two hidden rows and "确定", which waits for both texts.
TEST_F(ChangePasswordTest, RowsAndButtonWaitForBothPasswords)
{
    ChangePasswordViewController* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), "修改密码");
    ASSERT_NE(screen->oldPasswordCell(), nullptr);
    ASSERT_NE(screen->passwordCell(), nullptr);
    EXPECT_EQ(screen->tableView()->cellForRowAtIndexPath(platform::IndexPath(0, 0)), screen->oldPasswordCell());
    EXPECT_EQ(screen->tableView()->cellForRowAtIndexPath(platform::IndexPath(0, 1)), screen->passwordCell());
    EXPECT_EQ(screen->oldPasswordCell()->textField()->placeholderText(), "请输入原密码");
    EXPECT_EQ(screen->passwordCell()->textField()->placeholderText(), "请输入新密码");
    EXPECT_EQ(screen->oldPasswordCell()->height(), 50);
    EXPECT_TRUE(screen->subBtn()->isVisible());

    // Disabled with both fields empty, still disabled with only the current password, enabled with
    // both, and disabled again once the single "a" is erased.
    EXPECT_FALSE(screen->subBtn()->isEnabled());
    TestDriver::type(screen->oldPasswordCell()->textField(), "a");
    EXPECT_FALSE(screen->subBtn()->isEnabled());
    TestDriver::type(screen->passwordCell()->textField(), "b");
    EXPECT_TRUE(screen->subBtn()->isEnabled());
    TestDriver::backspace(screen->oldPasswordCell()->textField());
    EXPECT_FALSE(screen->subBtn()->isEnabled());
}

// Each row's eye shows or hides only its own field.
TEST_F(ChangePasswordTest, EachEyeTogglesItsOwnField)
{
    ChangePasswordViewController* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    platform::TextField* current = screen->oldPasswordCell()->textField();
    platform::TextField* next = screen->passwordCell()->textField();
    EXPECT_TRUE(current->isSecureTextEntry());
    EXPECT_TRUE(next->isSecureTextEntry());
    // Opening the new-password field leaves the current one hidden, and later taps show each field
    // changing on its own.
    TestDriver::tap(screen->passwordCell()->eyeBtn());
    EXPECT_TRUE(current->isSecureTextEntry());
    EXPECT_FALSE(next->isSecureTextEntry());
    TestDriver::tap(screen->oldPasswordCell()->eyeBtn());
    EXPECT_FALSE(current->isSecureTextEntry());
    TestDriver::tap(screen->passwordCell()->eyeBtn());
    EXPECT_TRUE(next->isSecureTextEntry());
}

// Success: both passwords go as typed, "Msg" shows, the screen closes, and
// from then on only the new password logs in.
TEST_F(ChangePasswordTest, SuccessToastsPopsAndTheNewPasswordLogsIn)
{
    ChangePasswordViewController* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    // A space, Chinese and "!" show that the password survives form encoding, compared after full
    // decoding below.
    const QString next = QStringLiteral("新 密码pass!");
    typeAndSubmit(screen, standin::StandInServers::demoPassword(), next);
    // Waits for the pop, not for the request, bounded at 8 s of real time.
    ASSERT_TRUE(TestDriver::waitUntil([&] { return nav()->viewControllers().size() == 1; }, 8000));
    const auto sent = requestsTo(kChangePassword);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].query.queryItemValue("oldPassword", QUrl::FullyDecoded), standin::StandInServers::demoPassword());
    EXPECT_EQ(sent[0].query.queryItemValue("newPassword", QUrl::FullyDecoded), next);
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("密码修改成功")});
    // Asks the server directly, so this shows the stored password changed, not only what the
    // screen reports.
    EXPECT_TRUE(serverAcceptsLogin(standin::StandInServers::demoLoginName(), next));
    EXPECT_FALSE(serverAcceptsLogin(standin::StandInServers::demoLoginName(), standin::StandInServers::demoPassword()));
}

// A wrong current password: the server's "原密码错误", and the screen stays
// with both texts.
TEST_F(ChangePasswordTest, WrongCurrentPasswordStays)
{
    ChangePasswordViewController* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    typeAndSubmit(screen, QStringLiteral("wrong-one"), QStringLiteral("newpass1"));
    // Also waits for the busy overlay to clear, so the reply has been handled before the checks.
    ASSERT_TRUE(waitForReply(kChangePassword, 1, screen));
    // One more pass so anything queued by the reply handler has run.
    TestDriver::processEvents();
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("原密码错误")});
    EXPECT_EQ(nav()->topViewController(), screen);
    EXPECT_EQ(screen->oldPasswordCell()->textField()->text(), "wrong-one");
    EXPECT_EQ(screen->passwordCell()->textField()->text(), "newpass1");
    // The failed change left the server's password as it was.
    EXPECT_TRUE(serverAcceptsLogin(standin::StandInServers::demoLoginName(), standin::StandInServers::demoPassword()));
}
