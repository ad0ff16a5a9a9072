/*
 * Checks that Esc and Alt+Left take the student back from each account screen pushed onto the
 * fixture's navigation stack, and that they leave the presented phone check in place. bindingForm
 * builds the binding form for the two binding entries, and firstField finds the field a student
 * would type into. The test logs in and installs a plain root. For every screen and key, it pushes
 * a freshly made screen, focuses that screen's first field if there is one, sends the key to the
 * window, and expects the root back on top with no alert. The modal case runs last, after the loop
 * has returned to the root.
 */
#include "tests/account/AccountFixture.h"

#include "account/AccountNumberBindViewController.h"
#include "account/BindingViewController.h"
#include "account/ChangePasswordViewController.h"
#include "account/PasswordTextFieldTableViewCell.h"
#include "account/ForgetPasswordAcountViewController.h"
#include "account/ForgetPasswordViewController.h"
#include "account/PhoneVerificationViewController.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/testing/TestDriver.h"

#include <functional>

using platform::TestDriver;

namespace {

// Builds a grouped binding form; jwch goes to setForJwch, so the two table entries differ only in
// that flag and their title.
BindingViewController* bindingForm(bool jwch, const QString& title)
{
    auto* form = new BindingViewController(platform::TableViewStyle::Grouped);
    form->setForJwch(jwch);
    form->setTitle(title);
    return form;
}

// The first field a student can click into, if the screen has one.
platform::TextField* firstField(platform::ViewController* screen)
{
    // Takes the first widget, in findChildren order, that is visible, enabled and accepts focus,
    // so that tapping it really moves focus there.
    for (platform::TextField* field : screen->view()->findChildren<platform::TextField*>())
        if (field->isVisible() && field->isEnabled() && field->focusPolicy() != Qt::NoFocus)
            return field;
    // Screens without such a field get nullptr, and the key is then pressed with nothing focused.
    return nullptr;
}

} // namespace

// Esc and Alt+Left on each account screen, pressed while the student is in
// its first field: a pushed screen goes back; the mandatory phone check,
// presented with only "退出", stays and signs nobody out.
TEST_F(AccountTest, EscAndAltLeftLeaveEveryAccountScreen)
{
    ASSERT_TRUE(loginDemoStudent());
    // Each entry pairs a trace label with a factory, so every key press gets a freshly built
    // screen rather than one that was already popped.
    struct Screen {
        const char* name;
        std::function<platform::ViewController*()> make;
    };
    const Screen screens[] = {
        {"recovery, account step", [] { return new ForgetPasswordAcountViewController; }},
        {"recovery, code step", [] { return new ForgetPasswordViewController; }},
        {"phone verification", [] {
             auto* verify = new PhoneVerificationViewController;
             verify->setTitle(QStringLiteral("绑定手机号码"));
             return verify;
         }},
        {"password change", [] { return new ChangePasswordViewController(platform::TableViewStyle::Grouped); }},
        {"account binding", [] { return new AccountNumberBindViewController(platform::TableViewStyle::Grouped); }},
        {"account binding form", [] { return bindingForm(false, QStringLiteral("大物实验账号")); }},
        {"timetable binding form", [] { return bindingForm(true, QStringLiteral("教务处账号")); }},
    };
    // Both keys run against every screen: seven screens times two keys gives fourteen
    // push-and-back rounds.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Escape, Qt::NoModifier},
                                                              {Qt::Key_Left, Qt::AltModifier}};
    // Every round must come back to this root; comparing topViewController with it shows that
    // exactly the pushed screen was removed.
    auto* root = new platform::ViewController;
    showRoot(root);
    for (const Screen& s : screens) {
        for (const auto& [key, modifiers] : keys) {
            SCOPED_TRACE(std::string(s.name) + (key == Qt::Key_Escape ? ", Esc" : ", Alt+Left"));
            platform::ViewController* screen = s.make();
            nav()->pushViewController(screen, true);
            // The push is animated, so time is advanced and events are processed before the top is
            // checked.
            advance(1);
            TestDriver::processEvents();
            ASSERT_EQ(nav()->topViewController(), screen);
            // With a text field holding focus, the back keys must not be taken by the field.
            if (platform::TextField* field = firstField(screen)) {
                ASSERT_TRUE(TestDriver::tap(field));
                ASSERT_TRUE(field->hasFocus());
            }
            ASSERT_TRUE(TestDriver::pressKey(key, modifiers, window()));
            advance(1);
            TestDriver::processEvents();
            EXPECT_EQ(nav()->topViewController(), root);
            // Going back must not open any confirmation on the way.
            EXPECT_EQ(shownAlert(), nullptr);
        }
    }

    // The shell's mandatory check: its one item signs out, which Esc must not do.
    auto* verify = new PhoneVerificationViewController;
    verify->setTitle(QStringLiteral("手机验证"));
    // setIsShowing(true) gives the mandatory variant, whose only item signs the student out.
    verify->setIsShowing(true);
    // Presented modally in its own navigation controller, so the check below reads
    // presentedViewController rather than topViewController.
    nav()->presentViewController(new platform::NavigationController(verify), true);
    advance(1);
    TestDriver::processEvents();
    ASSERT_TRUE(TestDriver::tap(verify->phoneTextField()));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Escape, Qt::NoModifier, window()));
    advance(1);
    TestDriver::processEvents();
    EXPECT_NE(nav()->presentedViewController(), nullptr) << "still presented";
    EXPECT_EQ(shownAlert(), nullptr) << "no sign-out question";
}
