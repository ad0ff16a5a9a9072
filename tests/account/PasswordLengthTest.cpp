#include "tests/account/AccountFixture.h"

#include "account/ChangePasswordViewController.h"
#include "account/ForgetPasswordViewController.h"
#include "account/PasswordTextFieldTableViewCell.h"
#include "core/GVGlobalConfig.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/testing/TestDriver.h"

using platform::TestDriver;

namespace {

// Lengths are counted in UTF-16 units: six Chinese characters are six.
const struct {
    const char* name;
    QString password;
    bool accepted;
} kCases[] = {
    {"5", QStringLiteral("abcde"), false},
    {"6", QStringLiteral("abcdef"), true},
    {"18", QStringLiteral("abcdefghijklmnopqr"), true},
    {"19", QStringLiteral("abcdefghijklmnopqrs"), false},
    {"6 Chinese", QStringLiteral("密码密码密码"), true},
    {"5 Chinese", QStringLiteral("密码密码密"), false},
};

} // namespace

class PasswordLengthTest : public AccountTest {
protected:
    void clear(platform::TextField* field) { TestDriver::backspace(field, int(field->text().size())); }

    // The plain alert with `message`, closed by its button; false when none shows.
    bool closeAlert(const QString& message)
    {
        platform::AlertView* alert = shownAlert();
        if (!alert)
            return false;
        const bool matches = TestDriver::findByText(message, alert) != nullptr;
        TestDriver::tapText(QStringLiteral("确定"), alert);
        TestDriver::processEvents();
        return matches && !shownAlert();
    }

    // After a tap: either the length alert, or the request as typed.
    void expectOutcome(bool accepted, const QString& path, int before, const QString& alertText,
                       platform::ViewController* screen)
    {
        if (accepted) {
            ASSERT_TRUE(waitForReply(path, before + 1, screen));
            EXPECT_EQ(shownAlert(), nullptr);
            advance(2);
        } else {
            EXPECT_TRUE(closeAlert(alertText));
            testsupport::processEventsFor(50);
            EXPECT_EQ(requestsTo(path).size(), before);
        }
    }
};

// The new password of the recovery: outside 6 to 18 the alert, and nothing
// is sent; inside, the reset carries the password's hash.
TEST_F(PasswordLengthTest, RecoveryNewPassword)
{
    showRoot(new platform::ViewController);
    auto* step2 = new ForgetPasswordViewController;
    // As step 1 hands them over.
    step2->phoneTextField()->setText(QStringLiteral("13800138000"));
    step2->setUsername(standin::StandInServers::demoLoginName());
    nav()->pushViewController(step2, false);
    TestDriver::processEvents();
    TestDriver::type(step2->codeTextField(), QStringLiteral("000000"));
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        clear(step2->passwordTextField());
        TestDriver::type(step2->passwordTextField(), c.password);
        ASSERT_EQ(step2->passwordTextField()->text(), c.password);
        const int before = int(requestsTo(kForgetCheckCode).size());
        TestDriver::tap(step2->actionButton());
        expectOutcome(c.accepted, kForgetCheckCode, before, QStringLiteral("密码长度必须为6-18位数"), step2);
        if (c.accepted) {
            EXPECT_EQ(requestsTo(kForgetCheckCode).last().query.queryItemValue("NewPassword"),
                      GVGlobalConfig::getSHA512String(c.password));
        }
    }
}

// The password change: the current password is tested first, then the new
// one, the same rule for both; accepted texts go as typed.
TEST_F(PasswordLengthTest, ChangeOfPassword)
{
    ASSERT_TRUE(loginDemoStudent());
    showRoot(new platform::ViewController);
    auto* screen = new ChangePasswordViewController;
    nav()->pushViewController(screen, false);
    TestDriver::processEvents();
    platform::TextField* current = screen->oldPasswordCell()->textField();
    platform::TextField* next = screen->passwordCell()->textField();
    const QString alertText = QStringLiteral("密码必须为6-18位数字或字母");
    // A current password the server refuses, so that nothing changes there.
    const QString validCurrent = QStringLiteral("not-mine");
    const QString validNext = QStringLiteral("newpass1");
    for (const auto& c : kCases) {
        for (const bool asCurrent : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (asCurrent ? " as current" : " as new"));
            clear(current);
            clear(next);
            TestDriver::type(current, asCurrent ? c.password : validCurrent);
            TestDriver::type(next, asCurrent ? validNext : c.password);
            const int before = int(requestsTo(kChangePassword).size());
            TestDriver::tap(screen->subBtn());
            expectOutcome(c.accepted, kChangePassword, before, alertText, screen);
            if (c.accepted) {
                const QUrlQuery sent = requestsTo(kChangePassword).last().query;
                EXPECT_EQ(sent.queryItemValue("oldPassword", QUrl::FullyDecoded), current->text());
                EXPECT_EQ(sent.queryItemValue("newPassword", QUrl::FullyDecoded), next->text());
            }
        }
    }
}
