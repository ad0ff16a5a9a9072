/*
 * Drives the settings screen's account-binding flow: the settings row, the binding list, the
 * unbind question, the binding form and the sign-out question. openSettings logs a student in and
 * pushes the settings screen over a plain root; detailOf and bindRow read what the table rows
 * show. The tests rely on settings keeping one list instance and on the list fetching the binding
 * info on every return. They also rely on the form popping after success and telling its delegate
 * while it is still on top.
 */
#include "tests/account/AccountFixture.h"

#include "account/AccountNumberBindViewController.h"
#include "account/BindingViewController.h"
#include "account/SettingsViewController.h"
#include "core/UserInfoManager.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"

#include <QAccessible>
#include <utility>

using platform::TestDriver;

namespace {

// Fetched by the settings screen and by the list, and counted to see each return refetch.
const QString kBindInfo = QStringLiteral("/ajax/AjaxSystem/GetBindAccountInfo");
// Receives both binding and unbinding; the type keys tell them apart.
const QString kBind = QStringLiteral("/ajax/AjaxSystem/BindAccount");

// Returns "<no cell>" when the row is not built, so a comparison fails instead of dereferencing
// null.
QString detailOf(platform::TableViewController* screen, int section, int row)
{
    platform::TableViewCell* cell = screen->tableView()->cellForRowAtIndexPath(platform::IndexPath(section, row));
    return cell ? cell->detailTextLabel()->text() : QStringLiteral("<no cell>");
}

// The cast gives nullptr when the row is missing or of another type, which is why the waits check
// bindRow(list) first.
AccountNumberBindTableViewCell* bindRow(AccountNumberBindViewController* list)
{
    return qobject_cast<AccountNumberBindTableViewCell*>(
        list->tableView()->cellForRowAtIndexPath(platform::IndexPath(0, 0)));
}

} // namespace

class SettingsBindingTest : public AccountTest {
protected:
    // Returns nullptr when the login fails, which each test asserts against.
    SettingsViewController* openSettings(const QString& name, const QString& password)
    {
        if (!login(name, password))
            return nullptr;
        showRoot(new platform::ViewController);
        auto* settings = new SettingsViewController;
        nav()->pushViewController(settings, false);
        TestDriver::processEvents();
        return settings;
    }

};

// The binding row: no detail before the first reply, then the bound name;
// unbinding asks first ("取消" sends nothing), then list and settings row
// both show "未绑定"; every return to the list fetches again.
TEST_F(SettingsBindingTest, BindingStateAndUnbinding)
{
    // The first binding-info reply is delayed 300 ms, so the row can be seen empty before it
    // arrives.
    standin::ScriptedReply slow;
    slow.kind = standin::ScriptedReply::Kind::Delay;
    slow.delayMs = 300;
    m_servers.scriptNextReplies(kBindInfo, {slow});
    SettingsViewController* settings = openSettings(standin::StandInServers::demoLoginName(),
                                                    standin::StandInServers::demoPassword());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->title(), "设置");
    EXPECT_EQ(detailOf(settings, 0, 0), "");
    // The bound account appears once the delayed reply lands, within 8000 ms.
    ASSERT_TRUE(TestDriver::waitUntil([&] { return detailOf(settings, 0, 0) == "20260001"; }, 8000));

    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("账号绑定"), settings->view()));
    AccountNumberBindViewController* list = settings->accountNumberBindViewController();
    ASSERT_TRUE(TestDriver::waitUntil([&] { return nav()->topViewController() == list; }));
    // At least two fetches, one from settings and one from the list, and the list's overlay gone
    // before the row is read.
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestsTo(kBindInfo).size() >= 2 && busyOverlays(list) == 0; }, 8000));
    TestDriver::processEvents();
    ASSERT_NE(bindRow(list), nullptr);
    EXPECT_EQ(bindRow(list)->detailTextLabel()->text(), "已绑定账号:20260001");
    EXPECT_EQ(TestDriver::textOf(bindRow(list)->actionBtn()), "取消绑定");

    // "取消" is answered first and must send nothing; then "确定" sends the unbinding, so exactly one
    // request is expected below.
    for (const QString& answer : {QStringLiteral("取消"), QStringLiteral("确定")}) {
        ASSERT_TRUE(TestDriver::tap(bindRow(list)->actionBtn()));
        platform::AlertView* alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_NE(TestDriver::findByText(QStringLiteral("是否确定取消绑定"), alert), nullptr);
        ASSERT_TRUE(TestDriver::tapText(answer, alert));
        TestDriver::processEvents();
    }
    ASSERT_TRUE(TestDriver::waitUntil([&] { return bindRow(list) && bindRow(list)->detailTextLabel()->text() == "未绑定"; }, 8000));
    const auto sent = requestsTo(kBind);
    ASSERT_EQ(sent.size(), 1);
    // Unbinding sends Revoke for one type key and HaveBind for the other, plus isNotShowNext.
    EXPECT_EQ(sent[0].query.queryItemValue("jwchBindType"), "Revoke");
    EXPECT_EQ(sent[0].query.queryItemValue("oemsBindType"), "HaveBind");
    EXPECT_EQ(sent[0].query.queryItemValue("isNotShowNext"), "True");
    EXPECT_EQ(TestDriver::textOf(bindRow(list)->actionBtn()), "绑定");

    // Counted before the pop, so the wait below sees the fetch made on return to settings.
    const int fetched = int(requestsTo(kBindInfo).size());
    nav()->popViewControllerAnimated(false);
    TestDriver::processEvents();
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestsTo(kBindInfo).size() > fetched; }, 8000));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return detailOf(settings, 0, 0) == "未绑定"; }, 8000));
    // The same list instance is kept for the next visit.
    EXPECT_EQ(settings->accountNumberBindViewController(), list);
}

// The form: both type keys and "isNotShowNext", the password as typed; one
// space counts as content; a wrong outside password shows the server's text
// and keeps the form; success pops to the list, which shows the account.
TEST_F(SettingsBindingTest, BindingFromTheList)
{
    SettingsViewController* settings = openSettings(kSecondStudent, kSecondPassword);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(TestDriver::waitUntil([&] { return detailOf(settings, 0, 0) == "未绑定"; }, 8000));
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("账号绑定"), settings->view()));
    AccountNumberBindViewController* list = settings->accountNumberBindViewController();
    // The row must show "绑定" and the overlay be gone before its button is tapped.
    ASSERT_TRUE(TestDriver::waitUntil([&] { return bindRow(list) && busyOverlays(list) == 0
                                                   && TestDriver::textOf(bindRow(list)->actionBtn()) == "绑定"; }, 8000));
    ASSERT_TRUE(TestDriver::tap(bindRow(list)->actionBtn()));
    auto* form = qobject_cast<BindingViewController*>(nav()->topViewController());
    // The form may be pushed only after later events, so the top screen is read again on each
    // check.
    ASSERT_TRUE(TestDriver::waitUntil([&] {
        form = qobject_cast<BindingViewController*>(nav()->topViewController());
        return form != nullptr;
    }));
    EXPECT_EQ(form->title(), "教务处账号");
    EXPECT_TRUE(form->forJwch());

    platform::TextField* name = form->nameCell()->textField();
    platform::TextField* password = form->passwordCell()->textField();
    EXPECT_TRUE(password->isSecureTextEntry());
    // A screen reader tells the two fields apart by their titles, not by the
    // placeholder they share.
    for (const auto& [field, title] : {std::pair{name, QStringLiteral("账号")}, std::pair{password, QStringLiteral("密码")}}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
        ASSERT_TRUE(iface);
        EXPECT_EQ(iface->text(QAccessible::Name), title);
    }
    // Submit needs both fields non-empty: one space in the name alone is not enough, a space in
    // each is, and removing the name's space disables it again.
    EXPECT_FALSE(form->subBtn()->isEnabled());
    TestDriver::type(name, " ");
    EXPECT_FALSE(form->subBtn()->isEnabled());
    TestDriver::type(password, " ");
    EXPECT_TRUE(form->subBtn()->isEnabled());
    TestDriver::backspace(name);
    EXPECT_FALSE(form->subBtn()->isEnabled());

    // After the backspace the name is empty; the password still holds its space, so it is sent as
    // " wrong" and refused.
    TestDriver::type(name, kSecondStudent);
    TestDriver::type(password, "wrong");
    TestDriver::tap(form->subBtn());
    ASSERT_TRUE(waitForReply(kBind, 1, form));
    TestDriver::processEvents();
    // The server's refusal text shows as a toast and the form stays on top.
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("教务处账号或密码错误")));
    EXPECT_EQ(nav()->topViewController(), form);
    advance(2);   // the toast holds touches while it shows

    TestDriver::tap(password);
    // Twenty backspaces is more than the password holds, clearing it fully.
    TestDriver::backspace(password, 20);
    ASSERT_EQ(password->text(), "");
    const QString typed = QStringLiteral("jwch pass 2");
    TestDriver::type(password, typed);
    TestDriver::tap(form->subBtn());
    ASSERT_TRUE(TestDriver::waitUntil([&] { return nav()->topViewController() == list; }, 8000));
    const auto sent = requestsTo(kBind);
    ASSERT_EQ(sent.size(), 2);
    const QUrlQuery& form2 = sent[1].query;
    EXPECT_EQ(form2.queryItemValue("jwchBindType"), "BindNew");
    EXPECT_EQ(form2.queryItemValue("oemsBindType"), "HaveBind");
    EXPECT_EQ(form2.queryItemValue("isNotShowNext"), "True");
    EXPECT_EQ(form2.queryItemValue("jwchAccName"), kSecondStudent);
    // FullyDecoded compares the password with its spaces as typed, not in encoded form.
    EXPECT_EQ(form2.queryItemValue("jwchAccPassword", QUrl::FullyDecoded), typed);
    // The list fetched again after the pop and now shows the second student's account.
    ASSERT_TRUE(TestDriver::waitUntil([&] { return bindRow(list)
                                                   && bindRow(list)->detailTextLabel()->text() == "已绑定账号:20260002"; }, 8000));
}

namespace {
// Records how often bindingSuccess is called and which screen was on top at that moment.
struct RecordingDelegate : BindingViewControllerDelegate {
    platform::NavigationController* nav = nullptr;
    platform::ViewController* topAtSuccess = nullptr;
    int calls = 0;
    void bindingSuccess() override
    {
        ++calls;
        topAtSuccess = nav->topViewController();
    }
};
} // namespace

// Opened directly (as the timetable does): the delegate hears of the success
// while the form is still on top; without a delegate the form still pops.
TEST_F(SettingsBindingTest, FormDelegateHearsBeforeThePop)
{
    ASSERT_TRUE(login(kSecondStudent, kSecondPassword));
    auto* opener = new platform::ViewController;
    showRoot(opener);
    // The same flow runs with a delegate and then without one; both passes must end with the
    // opener back on top.
    for (const bool withDelegate : {true, false}) {
        SCOPED_TRACE(withDelegate);
        // A fresh delegate each pass; the form holds it only when withDelegate is true.
        RecordingDelegate delegate;
        delegate.nav = nav();
        // The form is built directly, with no list in the stack.
        auto* form = new BindingViewController(platform::TableViewStyle::Grouped);
        form->setForJwch(true);
        form->setTitle(QStringLiteral("教务处账号"));
        if (withDelegate)
            form->setDelegate(&delegate);
        nav()->pushViewController(form, false);
        TestDriver::processEvents();
        TestDriver::type(form->nameCell()->textField(), kSecondStudent);
        TestDriver::type(form->passwordCell()->textField(), QStringLiteral("jwch pass 2"));
        TestDriver::tap(form->subBtn());
        // The form pops back to the opener whether or not a delegate is set.
        ASSERT_TRUE(TestDriver::waitUntil([&] { return nav()->topViewController() == opener; }, 8000));
        EXPECT_EQ(delegate.calls, withDelegate ? 1 : 0);
        if (withDelegate) {
            // The form was still on top when the delegate was called, so the call comes before the
            // pop.
            EXPECT_EQ(delegate.topAtSuccess, form);
        }
        // Lets the pop and the toast finish before the next form.
        advance(2);
    }
}

// "取消" on the sign-out question changes nothing.
TEST_F(SettingsBindingTest, SignOutCancelKeepsTheLogin)
{
    // Signing out is only asked about here; "取消" must leave the login untouched.
    SettingsViewController* settings = openSettings(standin::StandInServers::demoLoginName(),
                                                    standin::StandInServers::demoPassword());
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("退出登录"), settings->view()));
    platform::AlertView* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(TestDriver::findByText(QStringLiteral("确定退出?"), alert), nullptr);
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("取消"), alert));
    TestDriver::processEvents();
    // Still logged in, and settings is still on top.
    EXPECT_TRUE(UserInfoManager::sharedInstance().isUserLoginning());
    EXPECT_EQ(nav()->topViewController(), settings);
}
