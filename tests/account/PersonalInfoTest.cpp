// The personal-information form against the stand-in campus server: the
// fetch, the save (the server stores what it gets), the code lists and both
// pickers.
#include "tests/account/AccountFixture.h"

#include "account/NIPlaceSelectionElement.h"
#include "account/NISelectionElement.h"
#include "account/NITextFieldFormElement.h"
#include "account/PersonalInfoViewController.h"
#include "account/PlaceListTableViewController.h"
#include "account/TrainPlaceTableViewController.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "platform/net/RequestError.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/forms/TableModel.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/testing/TestDriver.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using platform::IndexPath;
using platform::TestDriver;

namespace {

// Request paths the tests wait on and inspect. requestCount and requestsTo are given these exact
// strings, so a path that differs from what the client sends makes every wait time out instead of
// failing at once.
const QString kBaseInfo = QStringLiteral("/ajax/AjaxSystem/GetStudentBaseInfo");
const QString kSave = QStringLiteral("/ajax/AjaxSystem/SaveOrUpdateStudentInfo");
const QString kCodeItems = QStringLiteral("/ajax/AjaxSystem/GetCodeItemByCodeCategoryName");
const QString kPlaces = QStringLiteral("/ajax/AjaxSystem/GetPlaceList");

// Builds a reply of kind CampusCode that carries the given message. Scripted as the next reply to
// a path, it makes the app show that message, which the tests then look for inside the alert.
standin::ScriptedReply refusal(const QString& message)
{
    standin::ScriptedReply r;
    r.kind = standin::ScriptedReply::Kind::CampusCode;
    r.message = message;
    return r;
}

// Builds a reply that comes back after the given number of milliseconds. It keeps a request open
// long enough for a test to see the form's state while it waits.
standin::ScriptedReply delayed(int ms)
{
    standin::ScriptedReply r;
    r.kind = standin::ScriptedReply::Kind::Delay;
    r.delayMs = ms;
    return r;
}

// The save sends its fields as a JSON object in the "data" query item, fully URL-decoded here
// before parsing. If the item is missing or is not a JSON object, QJsonDocument gives an empty
// object, so every key then reads as an empty string.
QJsonObject sentData(const standin::RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.query.queryItemValue("data", QUrl::FullyDecoded).toUtf8()).object();
}

} // namespace

// Each test drives one navigation stack: the root controller sits at the bottom, and each form is
// pushed over it. With a form on top the stack holds two controllers, and each open place-list
// level adds one more.
class PersonalInfoTest : public AccountTest {
protected:
    // Stays null until the first openForm in a test. Later calls see it set, skip the login and
    // push onto the same stack.
    platform::ViewController* root = nullptr;

    // Only the first call logs in, so later calls ignore name and password. A failed login returns
    // nullptr and leaves root null. The push is not animated, and one event pass lets the form
    // load and start its fetch. Nothing here waits for the reply; callers use fetched for that.
    PersonalInfoViewController* openForm(const QString& name = standin::StandInServers::demoLoginName(),
                                         const QString& password = standin::StandInServers::demoPassword())
    {
        if (!root) {
            if (!login(name, password))
                return nullptr;
            root = new platform::ViewController;
            showRoot(root);
        }
        auto* form = new PersonalInfoViewController;
        nav()->pushViewController(form, false);
        TestDriver::processEvents();
        return form;
    }
    // No busy overlay on the screens and the form's fetch has been answered `count` times.
    bool settled(PersonalInfoViewController* form)
    {
        // The form can be popped and deleted during the wait, as when "退出" leaves it. The QPointer
        // turns that into a null, which counts as having no overlay.
        const QPointer<PersonalInfoViewController> weak(form);
        // Returns false if an overlay is still up on either view after 8000 ms.
        return TestDriver::waitUntil([&] {
            return platform::ProgressHUD::allHUDsForView(nav()->view()).isEmpty()
                && (!weak || platform::ProgressHUD::allHUDsForView(weak->view()).isEmpty());
        }, 8000);
    }
    bool fetched(PersonalInfoViewController* form, int count = 1)
    {
        // count is a running total of fetches in the whole test, so the second form opened in a
        // test passes 2. The order matters: the request must exist, then the overlays must be
        // gone, and then one more event pass lets the rows repaint. The comma expression runs that
        // pass and still yields true.
        return TestDriver::waitUntil([&] { return requestCount(kBaseInfo) >= count; }, 8000) && settled(form)
            && (TestDriver::processEvents(), true);
    }
    // Gives null when the row holds an element of another type. textAt relies on this to try each
    // row kind in turn.
    template <class T> static std::shared_ptr<T> element(PersonalInfoViewController* form, int section, int row)
    {
        return std::dynamic_pointer_cast<T>(form->model()->objectAtIndexPath(IndexPath(section, row)));
    }
    static QString textAt(PersonalInfoViewController* form, int section, int row)
    {
        if (auto text = element<NITextFieldFormElement>(form, section, row))
            return text->value();
        if (auto choice = element<NISelectionElement>(form, section, row))
            return choice->cellDetail();
        auto journey = element<NIPlaceSelectionElement>(form, section, row);
        return journey ? journey->placeFrom().value_or("<none>") + "|" + journey->placeTo().value_or("<none>")
                       : "<no row>";
    }
    static platform::TableViewCell* cellAt(PersonalInfoViewController* form, int section, int row)
    {
        return form->tableView()->cellForRowAtIndexPath(IndexPath(section, row));
    }
    // Null when the cell is not a text-field cell, which is why tests assert non-null before using
    // it.
    static platform::TextField* fieldAt(PersonalInfoViewController* form, int section, int row)
    {
        auto* cell = qobject_cast<NITextFieldFormElementCell*>(cellAt(form, section, row));
        return cell ? cell->textField() : nullptr;
    }
    // Taps the cell's text label rather than the cell itself. It returns false if the cell is
    // missing or the tap did not land.
    bool tapRow(PersonalInfoViewController* form, int section, int row)
    {
        platform::TableViewCell* cell = cellAt(form, section, row);
        return cell && TestDriver::tap(cell->textLabel());
    }
    // Finds the button by its text "保存". The result says only whether the tap landed, not whether
    // a request went out.
    bool save()
    {
        return TestDriver::tapText(QStringLiteral("保存"));
    }
    void replaceText(platform::TextField* field, const QString& text)
    {
        TestDriver::tap(field);
        // Deletes two more characters than the field holds, so it is empty before any typing.
        // Passing an empty text therefore just clears the field.
        TestDriver::backspace(field, int(field->text().size()) + 2);
        if (!text.isEmpty())
            TestDriver::typeText(text);
    }
    // Polls the top of the stack until it is a T. It returns null after 8000 ms, and tests assert
    // on that.
    template <class T> T* waitForTop()
    {
        T* top = nullptr;
        TestDriver::waitUntil([&] {
            top = qobject_cast<T*>(nav()->topViewController());
            return top != nullptr;
        }, 8000);
        return top;
    }
    static platform::ActionSheet* shownSheet()
    {
        // Returns the first visible sheet under the key window. Null means no sheet is shown,
        // which some steps check for.
        for (auto* sheet : platform::Window::keyWindow()->findChildren<platform::ActionSheet*>())
            if (sheet->isVisible())
                return sheet;
        return nullptr;
    }
};

// Every row from the record; QQ from "QQNo"; read-only rows take no click;
// a journey held by the university locks the journey picker.
TEST_F(PersonalInfoTest, FetchFillsEveryRow)
{
    PersonalInfoViewController* form = openForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), "个人信息");
    // Waits for the first fetch to be answered and all overlays to close before reading any row.
    ASSERT_TRUE(fetched(form));
    struct Row { int section, row; const char* label; const char* shown; };
    // Each entry gives a row's position and its expected value. The label is used only as the
    // trace name for a failure.
    const Row rows[] = {
        {0, 0, "学号", "20260001"}, {0, 1, "姓名", "张晓明"}, {0, 2, "身份证号", "330106200801011234"},
        {1, 0, "联系电话", "13800138000"}, {1, 1, "QQ号", "12345678"}, {1, 2, "电子邮箱", "xiaoming@example.edu"},
        {2, 0, "籍贯", "浙江省杭州市西湖区"}, {2, 1, "政治面貌", "共青团员"},
        {3, 0, "火车优惠区间", "杭州|北京"}, {3, 1, "银行类型", "中国工商银行"}, {3, 2, "银行账号", "6222020000000001"},
        {4, 0, "培养层次", "本科"}, {4, 1, "院系", "计算机学院"}, {4, 2, "专业", "软件工程"}, {4, 3, "所属年级", "2026"},
        {4, 4, "班级名称", "软件2601"}, {4, 5, "在校状态", "在读"},
        {5, 0, "校区名称", "主校区"}, {5, 1, "宿舍楼号", "5号楼"}, {5, 2, "房间号", "302"},
    };
    // The six sections hold 3+3+2+3+6+3 rows, which gives the total of 20 checked below.
    const int sections = form->model()->numberOfSectionsInTableView(form->tableView());
    ASSERT_EQ(sections, 6);
    int count = 0;
    for (int s = 0; s < sections; ++s)
        count += form->model()->numberOfRowsInSection(form->tableView(), s);
    EXPECT_EQ(count, 20);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(textAt(form, r.section, r.row), QString::fromUtf8(r.shown));
    }
    // What the student sees in the rows on screen.
    ASSERT_NE(fieldAt(form, 1, 1), nullptr);
    EXPECT_EQ(fieldAt(form, 1, 1)->text(), "12345678");
    EXPECT_EQ(cellAt(form, 2, 0)->detailTextLabel()->text(), "浙江省杭州市西湖区");
    // On screen the journey reads "from 至 to", while textAt joins the same two ends with "|".
    EXPECT_EQ(cellAt(form, 3, 0)->detailTextLabel()->text(), "杭州 至 北京");
    // The row shows its text but holds the code "03", and that code is what a save sends.
    EXPECT_EQ(element<NISelectionElement>(form, 2, 1)->selectedIdentifierString(), "03");
    EXPECT_FALSE(form->canChangeTrain());
    // Save is enabled here because the fetch returned a record. The tests below show it stays off
    // otherwise.
    EXPECT_TRUE(form->saveItem()->isEnabled());

    // Read-only rows ignore clicks; typing then goes nowhere.
    platform::TextField* number = fieldAt(form, 0, 0);
    ASSERT_NE(number, nullptr);
    // The number field never takes focus, so the typed character changes neither the element's
    // value nor the field's text.
    TestDriver::type(number, "9");
    EXPECT_FALSE(number->hasFocus());
    EXPECT_EQ(textAt(form, 0, 0), "20260001");
    EXPECT_EQ(number->text(), "20260001");
}

// The second student has no journey and no choices: the rows keep their
// empty texts and the journey picker may change the journey.
TEST_F(PersonalInfoTest, EmptyRecordLeavesTheEmptyTexts)
{
    PersonalInfoViewController* form = openForm(kSecondStudent, kSecondPassword);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(fetched(form));
    EXPECT_TRUE(form->canChangeTrain());
    // "请选择" is what a journey or choice row shows when the record has no value for it.
    EXPECT_EQ(cellAt(form, 3, 0)->detailTextLabel()->text(), "请选择");
    EXPECT_EQ(cellAt(form, 2, 1)->detailTextLabel()->text(), "请选择");
    // An empty QQ value leaves the field empty and shows the placeholder "未填写".
    EXPECT_EQ(fieldAt(form, 1, 1)->text(), "");
    EXPECT_EQ(fieldAt(form, 1, 1)->placeholderText(), "未填写");
}

// A choice whose text the server left empty shows "请选择" but keeps its
// stored code, so saving does not clear it; the next fetch still has it.
TEST_F(PersonalInfoTest, ChoiceWithoutTextKeepsItsStoredCode)
{
    ASSERT_TRUE(login(standin::StandInServers::demoLoginName(), standin::StandInServers::demoPassword()));
    // The display texts for the place and the political status are empty while their codes are
    // set. The bank has both a text and a code, as a control.
    QJsonObject record{{"Id", "S10001"}, {"Number", "20260001"}, {"NativePlaceVal", ""}, {"NativePlace", "330106"},
                       {"PoliticalStatusVal", ""}, {"PoliticalStatusCode", "03"}, {"TrainStartCity", "杭州"},
                       {"TrainEndCity", "北京"}, {"BankSwiftCodeVal", "中国银行"}, {"BankSwiftCode", "BKCH"},
                       {"QQNo", "12345678"}, {"Email", ""}};
    // A raw body answers with exactly this envelope. Only the next fetch gets it; the second fetch
    // below returns whatever the server stored from the save.
    standin::ScriptedReply raw;
    raw.kind = standin::ScriptedReply::Kind::RawBody;
    raw.body = QJsonDocument(QJsonObject{{"Success", true}, {"ReturnObj", record}, {"Msg", ""}, {"Code", 0}})
                   .toJson(QJsonDocument::Compact);
    m_servers.scriptNextReplies(kBaseInfo, {raw});
    PersonalInfoViewController* form = openForm();
    ASSERT_TRUE(fetched(form));
    EXPECT_EQ(cellAt(form, 2, 0)->detailTextLabel()->text(), "请选择");
    EXPECT_EQ(cellAt(form, 2, 1)->detailTextLabel()->text(), "请选择");
    EXPECT_EQ(cellAt(form, 3, 1)->detailTextLabel()->text(), "中国银行");

    ASSERT_TRUE(save());
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestCount(kSave) == 1; }, 8000));
    ASSERT_TRUE(settled(form));
    // The save sends the stored codes even though two of the rows showed "请选择".
    const QJsonObject data = sentData(requestsTo(kSave).first());
    EXPECT_EQ(data.value("NativePlace").toString(), "330106");
    EXPECT_EQ(data.value("PoliticalStatusCode").toString(), "03");
    EXPECT_EQ(data.value("BankSwiftCode").toString(), "BKCH");

    // The form is popped and a fresh one pushed. Fetches are counted across the test, so the wait
    // is for the second one.
    nav()->popViewControllerAnimated(false);
    PersonalInfoViewController* again = openForm();
    ASSERT_TRUE(fetched(again, 2));
    // The stored codes come back with their texts, so both rows now show real values.
    EXPECT_EQ(cellAt(again, 2, 0)->detailTextLabel()->text(), "浙江省杭州市西湖区");
    EXPECT_EQ(cellAt(again, 2, 1)->detailTextLabel()->text(), "共青团员");
}

// A refused fetch: an alert titled with the message, "重新请求" fetches
// again, "退出" leaves; "保存" stays off until a fetch succeeded. A failed
// transport shows the network text and leaves the form as it was.
TEST_F(PersonalInfoTest, RefusedFetchOffersRetryOrLeave)
{
    // Only the first fetch is refused; the retry gets the normal record.
    m_servers.scriptNextReplies(kBaseInfo, {refusal(QStringLiteral("学籍信息暂不可用"))});
    PersonalInfoViewController* form = openForm();
    ASSERT_TRUE(fetched(form));
    platform::AlertView* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(TestDriver::findByText(QStringLiteral("学籍信息暂不可用"), alert), nullptr);
    // Button index 0 is "退出" and index 1 is "重新请求".
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "退出");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "重新请求");
    EXPECT_FALSE(form->saveItem()->isEnabled()) << "nothing fetched: a save could wipe the record";
    // After a refusal the rows stay empty and the journey picker stays locked.
    EXPECT_EQ(textAt(form, 0, 0), "");
    EXPECT_FALSE(form->canChangeTrain());

    // Retrying sends the second fetch on the same form, and that fetch fills it.
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("重新请求"), alert));
    ASSERT_TRUE(fetched(form, 2));
    EXPECT_EQ(textAt(form, 0, 0), "20260001");
    EXPECT_TRUE(form->saveItem()->isEnabled());

    nav()->popViewControllerAnimated(false);
    standin::ScriptedReply broken;
    broken.kind = standin::ScriptedReply::Kind::HttpStatus;
    broken.code = 500;
    // The third fetch, made by the next form, gets HTTP 500. The fourth, made by the form after
    // that, gets the refusal.
    m_servers.scriptNextReplies(kBaseInfo, {broken, refusal(QStringLiteral("学籍信息暂不可用"))});
    PersonalInfoViewController* failed = openForm();
    ASSERT_TRUE(fetched(failed, 3));
    // A failed transport shows the network message as a toast, and no alert appears.
    EXPECT_TRUE(toastTexts().contains(kNetworkUnavailableMessage));
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_FALSE(failed->saveItem()->isEnabled());
    advance(2);

    nav()->popViewControllerAnimated(false);
    PersonalInfoViewController* leaving = openForm();
    // The fourth fetch is the refused one, so the alert shows again.
    ASSERT_TRUE(fetched(leaving, 4));
    ASSERT_NE(shownAlert(), nullptr);
    // "退出" pops the form and leaves the root on top.
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("退出"), shownAlert()));
    EXPECT_TRUE(TestDriver::waitUntil([&] { return nav()->topViewController() == root; }));
    // The count stays at 4, which shows leaving sent no further fetch.
    EXPECT_EQ(requestCount(kBaseInfo), 4);
}

// A fetch that succeeds without a record leaves nothing to save: "保存" stays
// off, and pressing it sends nothing (no empty "StudentId" over the record).
TEST_F(PersonalInfoTest, SuccessWithoutARecordKeepsSaveOff)
{
    // Four answers that report success but give no usable record: null, an empty object, a list,
    // and an object without "Id".
    const struct {
        const char* name;
        QJsonValue returnObj;
    } cases[] = {
        {"null", QJsonValue::Null},
        {"empty object", QJsonObject{}},
        {"a list", QJsonArray{QJsonObject{{"Id", "S10001"}}}},
        {"no Id", QJsonObject{{"Number", "20260001"}, {"Email", "xiaoming@example.edu"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin::ScriptedReply raw;
        raw.kind = standin::ScriptedReply::Kind::RawBody;
        raw.body = QJsonDocument(QJsonObject{{"Success", true}, {"ReturnObj", c.returnObj}, {"Msg", ""}, {"Code", 0}})
                       .toJson(QJsonDocument::Compact);
        m_servers.scriptNextReplies(kBaseInfo, {raw});
        // The count is taken before each form opens, so each pass waits for its own fetch.
        const int fetches = requestCount(kBaseInfo);
        PersonalInfoViewController* form = openForm();
        ASSERT_TRUE(fetched(form, fetches + 1));
        EXPECT_FALSE(form->saveItem()->isEnabled());
        // The tap result is ignored because the button is disabled. Only the request count
        // matters.
        save();
        TestDriver::processEvents();
        EXPECT_EQ(requestCount(kSave), 0);
        // Each pass pops its form so the next one is pushed over the root again.
        nav()->popViewControllerAnimated(false);
        TestDriver::processEvents();
    }
}

// The ten keys go in "data" (QQ as "IMNo"); the server stores what it gets,
// empty values included; "保存" is off while the request runs.
TEST_F(PersonalInfoTest, SaveSendsTheTenKeysAndTheServerKeepsThem)
{
    PersonalInfoViewController* form = openForm();
    ASSERT_TRUE(fetched(form));
    // The e-mail is changed and the QQ field is cleared, to show that both a new value and an
    // emptied value are sent.
    replaceText(fieldAt(form, 1, 2), QStringLiteral("new.mail@campus.cn"));
    replaceText(fieldAt(form, 1, 1), QString());
    EXPECT_EQ(textAt(form, 1, 2), "new.mail@campus.cn");

    // The 300 ms delay keeps the save open long enough to see the button disabled.
    m_servers.scriptNextReplies(kSave, {delayed(300)});
    ASSERT_TRUE(save());
    EXPECT_FALSE(form->saveItem()->isEnabled());
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestCount(kSave) == 1; }, 8000));
    ASSERT_TRUE(settled(form));
    EXPECT_TRUE(form->saveItem()->isEnabled());
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("保存成功")));
    const QJsonObject data = sentData(requestsTo(kSave).first());
    // The sorted key list must match these ten exactly, so any extra or missing key fails.
    QStringList keys = data.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"BankAccount", "BankSwiftCode", "Email", "IMNo", "NativePlace", "PoliticalStatusCode",
                                 "StudentId", "Telephone", "TrainEndCity", "TrainStartCity"}));
    // Untouched fields keep their fetched values and the bank code comes from the record. The
    // cleared QQ goes out as an empty "IMNo".
    const QVariantMap expected{{"StudentId", "S10001"}, {"Telephone", "13800138000"},
                               {"Email", "new.mail@campus.cn"}, {"IMNo", ""}, {"NativePlace", "330106"},
                               {"PoliticalStatusCode", "03"}, {"BankSwiftCode", "ICBK"},
                               {"BankAccount", "6222020000000001"}, {"TrainStartCity", "杭州"},
                               {"TrainEndCity", "北京"}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(data.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    advance(2);

    nav()->popViewControllerAnimated(false);
    PersonalInfoViewController* again = openForm();
    // The next fetch returns what the save stored, including the empty QQ value.
    ASSERT_TRUE(fetched(again, 2));
    EXPECT_EQ(fieldAt(again, 1, 2)->text(), "new.mail@campus.cn");
    EXPECT_EQ(fieldAt(again, 1, 1)->text(), "") << "an emptied value is stored empty";
}

// E-mail: empty goes without a check, one letter after the last dot is
// refused before sending, two to four pass. A refused save keeps the values.
TEST_F(PersonalInfoTest, EmailCheckAndRefusedSave)
{
    PersonalInfoViewController* form = openForm();
    ASSERT_TRUE(fetched(form));
    struct Case { const char* email; bool sent; };
    // Traced against the rule in the comment above: empty is sent without a check, and a single
    // letter after the last dot is refused. Six letters are refused, and a value with no at sign
    // is refused. Two and four letters are sent.
    const Case cases[] = {{"", true}, {"a@b.c", false}, {"a@b.cn", true}, {"a@b.campus", false},
                          {"no-at-sign.cn", false}, {"first.last@campus.info", true}};
    // Counts the saves that should have reached the server so far.
    int sent = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.email);
        replaceText(fieldAt(form, 1, 2), QString::fromUtf8(k.email));
        ASSERT_TRUE(save());
        // A refused value shows the format alert and sends nothing. After the alert is dismissed,
        // the button is enabled again.
        if (!k.sent) {
            platform::AlertView* alert = shownAlert();
            ASSERT_NE(alert, nullptr);
            EXPECT_NE(TestDriver::findByText(QStringLiteral("电子邮箱格式不正确"), alert), nullptr);
            alert->dismissWithClickedButtonIndex(0);
            TestDriver::processEvents();
            EXPECT_EQ(requestCount(kSave), sent);
            EXPECT_TRUE(form->saveItem()->isEnabled());
            continue;
        }
        ++sent;
        ASSERT_TRUE(TestDriver::waitUntil([&] { return requestCount(kSave) == sent; }, 8000));
        ASSERT_TRUE(settled(form));
        // The last request carries exactly the typed value, the empty one included.
        EXPECT_EQ(sentData(requestsTo(kSave).last()).value("Email").toString(), QString::fromUtf8(k.email));
        advance(2);
    }

    // The server refuses the next save with this message.
    m_servers.scriptNextReplies(kSave, {refusal(QStringLiteral("保存失败，请稍后再试"))});
    replaceText(fieldAt(form, 1, 0), QStringLiteral("13911112222"));
    ASSERT_TRUE(save());
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestCount(kSave) == sent + 1; }, 8000));
    ASSERT_TRUE(settled(form));
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_NE(TestDriver::findByText(QStringLiteral("保存失败，请稍后再试"), shownAlert()), nullptr);
    shownAlert()->dismissWithClickedButtonIndex(0);
    TestDriver::processEvents();
    // After the refusal the phone field and its element still hold the typed number.
    EXPECT_EQ(fieldAt(form, 1, 0)->text(), "13911112222");
    EXPECT_EQ(textAt(form, 1, 0), "13911112222");
    EXPECT_TRUE(form->saveItem()->isEnabled());
}

// The code lists: asked for on every tap, "取消" changes nothing, a choice
// shows at once and is what the save sends; a refusal shows a plain alert.
TEST_F(PersonalInfoTest, CodeListChoice)
{
    PersonalInfoViewController* form = openForm();
    ASSERT_TRUE(fetched(form));
    ASSERT_TRUE(tapRow(form, 2, 1));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return shownSheet() != nullptr; }, 8000));
    platform::ActionSheet* sheet = shownSheet();
    // The request names the code category in its "name" item, here the row's code key.
    EXPECT_EQ(requestsTo(kCodeItems).last().query.queryItemValue("name"), "PoliticalStatusCode");
    EXPECT_NE(TestDriver::findByText(QStringLiteral("政治面貌"), sheet), nullptr) << "the sheet's title";
    // Four entries plus "取消" at index 4.
    ASSERT_EQ(sheet->numberOfButtons(), 5);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "中共党员");
    EXPECT_EQ(sheet->buttonTitleAtIndex(4), "取消");
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("取消"), sheet));
    TestDriver::processEvents();
    advance(1);
    // Cancelling leaves both the shown text and the held code unchanged.
    EXPECT_EQ(cellAt(form, 2, 1)->detailTextLabel()->text(), "共青团员");

    ASSERT_TRUE(tapRow(form, 2, 1));
    // The second tap waits for a second request, which shows the list is fetched again and not
    // cached.
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestCount(kCodeItems) == 2 && shownSheet(); }, 8000));
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("中共党员"), shownSheet()));
    TestDriver::processEvents();
    advance(1);
    EXPECT_EQ(cellAt(form, 2, 1)->detailTextLabel()->text(), "中共党员");
    // Picking an entry sets its code, here "01", which the save sends.
    EXPECT_EQ(element<NISelectionElement>(form, 2, 1)->selectedIdentifierString(), "01");

    ASSERT_TRUE(tapRow(form, 3, 1));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestCount(kCodeItems) == 3 && shownSheet(); }, 8000));
    // The bank row asks for the "BankSwiftCode" list.
    EXPECT_EQ(requestsTo(kCodeItems).last().query.queryItemValue("name"), "BankSwiftCode");
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("中国银行"), shownSheet()));
    TestDriver::processEvents();
    advance(1);
    EXPECT_EQ(cellAt(form, 3, 1)->detailTextLabel()->text(), "中国银行");

    ASSERT_TRUE(save());
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestCount(kSave) == 1; }, 8000));
    ASSERT_TRUE(settled(form));
    const QJsonObject data = sentData(requestsTo(kSave).first());
    EXPECT_EQ(data.value("PoliticalStatusCode").toString(), "01");
    // The bank code sent is the one from the picked list entry, not the code fetched with the
    // record.
    EXPECT_EQ(data.value("BankSwiftCode").toString(), "BKCH");
    advance(2);

    // The next code-list request is refused. An alert shows, no sheet opens, and the row keeps its
    // earlier choice.
    m_servers.scriptNextReplies(kCodeItems, {refusal(QStringLiteral("代码表不存在"))});
    ASSERT_TRUE(tapRow(form, 2, 1));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestCount(kCodeItems) == 4 && shownAlert(); }, 8000));
    EXPECT_NE(TestDriver::findByText(QStringLiteral("代码表不存在"), shownAlert()), nullptr);
    EXPECT_EQ(shownSheet(), nullptr);
    EXPECT_EQ(cellAt(form, 2, 1)->detailTextLabel()->text(), "中共党员");
}

namespace {

bool tapBack(platform::NavigationController* nav)
{
    return TestDriver::tap(nav->navigationBar()->backButton());
}

// The plain alert's one button.
bool dismissPlainAlert(platform::AlertView* alert)
{
    auto* button = alert ? TestDriver::find<platform::Button>(alert) : nullptr;
    return button && TestDriver::tap(button);
}

} // namespace

// One drill-down over the place tree: "退出" on a refused first level leaves
// the row alone; a level-4 place ends the path without a request; a failed
// deeper pick and a pick after going back are both replaced; a place without
// children ends the path; the finish lands on the form in one step.
TEST_F(PersonalInfoTest, PlacePickerWritesThePickedPath)
{
    PersonalInfoViewController* form = openForm();
    ASSERT_TRUE(fetched(form));
    // The row's text before any picking, used to check that leaving a refused first level changes
    // nothing.
    const QString before = cellAt(form, 2, 0)->detailTextLabel()->text();
    // Waits until the top screen is a place list and the stack holds root, form and depth screens.
    // The form must also be settled and the list model loaded. It returns the last top seen, which
    // is null if a place list never came up.
    auto level = [&](int depth) {
        PlaceListTableViewController* screen = nullptr;
        TestDriver::waitUntil([&] {
            screen = qobject_cast<PlaceListTableViewController*>(nav()->topViewController());
            return screen && nav()->viewControllers().size() == 2 + depth && settled(form)
                && screen->model() != nullptr;
        }, 8000);
        TestDriver::processEvents();
        return screen;
    };
    // Taps a place name inside the given screen. It returns false when the screen is null.
    auto pick = [&](PlaceListTableViewController* screen, const QString& name) {
        return screen && TestDriver::tapText(name, screen->view());
    };

    m_servers.scriptNextReplies(kPlaces, {refusal(QStringLiteral("地区服务维护中"))});
    ASSERT_TRUE(tapRow(form, 2, 0));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return shownAlert() != nullptr; }, 8000));
    EXPECT_NE(TestDriver::findByText(QStringLiteral("地区服务维护中"), shownAlert()), nullptr);
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("退出"), shownAlert()));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return nav()->topViewController() == form; }));
    EXPECT_EQ(cellAt(form, 2, 0)->detailTextLabel()->text(), before);

    ASSERT_TRUE(tapRow(form, 2, 0));
    PlaceListTableViewController* provinces = level(1);
    ASSERT_NE(provinces, nullptr);
    EXPECT_EQ(provinces->title(), "地区");
    // The first level is asked for with "Code" 0 and "Level" 1.
    EXPECT_EQ(requestsTo(kPlaces).last().query.queryItemValue("Code"), "0");
    EXPECT_EQ(requestsTo(kPlaces).last().query.queryItemValue("Level"), "1");
    // Rows that lead deeper carry a disclosure indicator.
    EXPECT_EQ(provinces->tableView()->cellForRowAtIndexPath(IndexPath(0, 0))->accessoryType(),
              platform::TableViewCellAccessory::DisclosureIndicator);
    ASSERT_TRUE(pick(provinces, QStringLiteral("浙江省")));
    ASSERT_TRUE(pick(level(2), QStringLiteral("杭州市")));
    ASSERT_TRUE(pick(level(3), QStringLiteral("西湖区")));
    PlaceListTableViewController* streets = level(4);
    // Counts requests before the level-4 pick, to show that pick sends none.
    const int asked = requestCount(kPlaces);
    ASSERT_TRUE(pick(streets, QStringLiteral("北山街道")));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return nav()->topViewController() == form; }));
    EXPECT_EQ(nav()->viewControllers().size(), 2) << "every picker screen closes at once";
    EXPECT_EQ(requestCount(kPlaces), asked) << "a level-4 place asks for nothing below it";
    // The row text joins the names along the path, and the held code is the last pick's code.
    EXPECT_EQ(cellAt(form, 2, 0)->detailTextLabel()->text(), "浙江省杭州市西湖区北山街道");
    EXPECT_EQ(element<NISelectionElement>(form, 2, 0)->selectedIdentifierString(), "330106001");

    ASSERT_TRUE(tapRow(form, 2, 0));
    ASSERT_TRUE(pick(level(1), QStringLiteral("浙江省")));
    PlaceListTableViewController* cities = level(2);
    // The request for the level under the next pick is refused.
    m_servers.scriptNextReplies(kPlaces, {refusal(QStringLiteral("下级地区获取失败"))});
    ASSERT_TRUE(pick(cities, QStringLiteral("杭州市")));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return shownAlert() != nullptr; }, 8000));
    EXPECT_NE(TestDriver::findByText(QStringLiteral("下级地区获取失败"), shownAlert()), nullptr);
    ASSERT_TRUE(dismissPlainAlert(shownAlert()));
    // Dismissing the plain alert leaves the cities list on top, and it still accepts picks.
    EXPECT_EQ(nav()->topViewController(), cities);
    ASSERT_TRUE(pick(cities, QStringLiteral("宁波市")));
    ASSERT_NE(level(3), nullptr);
    // Going back from level 3 to the cities list and picking again replaces the abandoned path.
    ASSERT_TRUE(tapBack(nav()));
    ASSERT_EQ(level(2), cities);
    ASSERT_TRUE(pick(cities, QStringLiteral("杭州市")));
    ASSERT_TRUE(pick(level(3), QStringLiteral("余杭区")));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return nav()->topViewController() == form; }, 8000));
    // The row holds only the final path, and the earlier failed and abandoned picks leave no
    // trace.
    EXPECT_EQ(cellAt(form, 2, 0)->detailTextLabel()->text(), "浙江省杭州市余杭区");
    EXPECT_EQ(element<NISelectionElement>(form, 2, 0)->selectedIdentifierString(), "330110");

    ASSERT_TRUE(save());
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestCount(kSave) == 1; }, 8000));
    ASSERT_TRUE(settled(form));
    // The save sends the code of the place picked last.
    EXPECT_EQ(sentData(requestsTo(kSave).first()).value("NativePlace").toString(), "330110");
}

// The journey picker hands back both texts as typed; one space counts as
// content; once a journey with a start is saved the picker opens read-only,
// without "确定", and writes nothing.
TEST_F(PersonalInfoTest, JourneyPickerThenFixedBySave)
{
    // The second student has no journey, so the picker opens editable.
    PersonalInfoViewController* form = openForm(kSecondStudent, kSecondPassword);
    ASSERT_TRUE(fetched(form));
    ASSERT_TRUE(form->canChangeTrain());
    ASSERT_TRUE(tapRow(form, 3, 0));
    auto* picker = waitForTop<TrainPlaceTableViewController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title(), "火车优惠区间");
    platform::TextField* from = picker->placeFromCell()->textField();
    platform::TextField* to = picker->placeToCell()->textField();
    EXPECT_TRUE(picker->subBtn()->isVisible());
    EXPECT_TRUE(picker->tipsLabel()->isVisible());
    // Confirm stays off until both ends hold something. A single space counts as content.
    EXPECT_FALSE(picker->subBtn()->isEnabled());
    TestDriver::type(from, " ");
    EXPECT_FALSE(picker->subBtn()->isEnabled());
    TestDriver::type(to, " ");
    EXPECT_TRUE(picker->subBtn()->isEnabled());
    // The ends are kept as typed, with surrounding spaces.
    replaceText(from, QStringLiteral(" 杭州东 "));
    replaceText(to, QStringLiteral("北京南"));
    ASSERT_TRUE(TestDriver::tap(picker->subBtn()));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return nav()->topViewController() == form; }));
    EXPECT_EQ(textAt(form, 3, 0), " 杭州东 |北京南");
    // The spaces survive into the shown text, which is why two spaces come before "至".
    EXPECT_EQ(cellAt(form, 3, 0)->detailTextLabel()->text(), " 杭州东  至 北京南");

    // Not yet saved: the picker opens with it.
    ASSERT_TRUE(tapRow(form, 3, 0));
    picker = waitForTop<TrainPlaceTableViewController>();
    ASSERT_NE(picker, nullptr);
    // Before any save, reopening the picker shows the journey picked last.
    EXPECT_EQ(picker->placeFromCell()->textField()->text(), " 杭州东 ");
    ASSERT_TRUE(tapBack(nav()));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return nav()->topViewController() == form; }));

    ASSERT_TRUE(save());
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestCount(kSave) == 1; }, 8000));
    ASSERT_TRUE(settled(form));
    const QJsonObject data = sentData(requestsTo(kSave).first());
    EXPECT_EQ(data.value("TrainStartCity").toString(), " 杭州东 ");
    EXPECT_EQ(data.value("TrainEndCity").toString(), "北京南");
    EXPECT_EQ(data.value("StudentId").toString(), "S10002");
    // Once a journey with a start has been saved, the journey can no longer be changed.
    EXPECT_FALSE(form->canChangeTrain());
    advance(2);

    ASSERT_TRUE(tapRow(form, 3, 0));
    picker = waitForTop<TrainPlaceTableViewController>();
    ASSERT_NE(picker, nullptr);
    // Read-only mode hides the confirm button, but the tips label stays visible.
    EXPECT_FALSE(picker->subBtn()->isVisible());
    EXPECT_TRUE(picker->tipsLabel()->isVisible());
    from = picker->placeFromCell()->textField();
    EXPECT_FALSE(from->isUserInteractionEnabled());
    // Typing into the locked field changes nothing.
    TestDriver::type(from, "x");
    EXPECT_EQ(from->text(), " 杭州东 ");
    ASSERT_TRUE(tapBack(nav()));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return nav()->topViewController() == form; }));
    // Leaving the read-only picker writes nothing back to the row.
    EXPECT_EQ(textAt(form, 3, 0), " 杭州东 |北京南");
}

// The stand-in refuses a record without its "StudentId" and stores nothing.
TEST_F(PersonalInfoTest, StandInRefusesASaveWithoutStudentId)
{
    // The call below goes straight through KXAPIManager without a form, so the session must exist
    // first.
    ASSERT_TRUE(login(standin::StandInServers::demoLoginName(), standin::StandInServers::demoPassword()));
    std::optional<QVariantMap> envelope;
    // The callback keeps the reply map whatever the error, and the test checks the envelope
    // itself.
    KXAPIManager::apiSaveOrUpdateStudentBaseInfoWithFormEntry(
        {{"StudentId", ""}, {"Email", ""}, {"NativePlace", ""}},
        [&](const platform::RequestError&, const QVariant& reply, bool, const platform::RequestHandle&) {
            envelope = reply.toMap();
        });
    ASSERT_TRUE(TestDriver::waitUntil([&] { return envelope.has_value(); }, 8000));
    // Success is false and Msg is "参数错误".
    EXPECT_FALSE(platform::boolValue(envelope->value("Success")));
    EXPECT_EQ(envelope->value("Msg").toString(), "参数错误");

    // A fetch afterwards still shows the original values, so nothing was stored.
    PersonalInfoViewController* form = openForm();
    ASSERT_TRUE(fetched(form));
    EXPECT_EQ(textAt(form, 1, 2), "xiaoming@example.edu");
    EXPECT_EQ(textAt(form, 2, 0), "浙江省杭州市西湖区");
}

// A screen reader walking the form hears a fixed value as text with its
// title, never as an edit field; the values the student may change stay
// edit fields.
TEST_F(PersonalInfoTest, FixedValuesAreReadAsTextNotAsFields)
{
    PersonalInfoViewController* form = openForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(fetched(form));
    // A snapshot of the accessibility tree taken after the fetch. It is taken again once the
    // picker opens.
    const QList<QAccessibleInterface*> tree = testsupport::accessibleTree(window());
    // Collects the visible elements with this name that have the editable-text role or the
    // editable state.
    auto fieldsNamed = [&](const QString& name) {
        QList<QAccessibleInterface*> found;
        for (QAccessibleInterface* i : tree)
            if (i->text(QAccessible::Name) == name && !i->state().invisible
                && (i->role() == QAccessible::EditableText || i->state().editable))
                found << i;
        return found;
    };
    // Fixed values are expected as list items named "label, value".
    auto rowNamed = [&](const QString& name) -> QAccessibleInterface* {
        for (QAccessibleInterface* i : tree)
            if (i->role() == QAccessible::ListItem && i->text(QAccessible::Name) == name)
                return i;
        return nullptr;
    };
    struct Row {
        const char* label;
        const char* value;
        bool editable;
    };
    // Three fixed rows and one row the student may edit.
    const Row rows[] = {{"学号", "20260001", false}, {"姓名", "张晓明", false},
                        {"身份证号", "330106200801011234", false}, {"联系电话", "13800138000", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        const QList<QAccessibleInterface*> fields = fieldsNamed(QString::fromUtf8(r.label));
        if (!r.editable) {
            EXPECT_TRUE(fields.isEmpty()) << "announced as an edit field";
            EXPECT_TRUE(rowNamed(QStringLiteral("%1, %2").arg(QString::fromUtf8(r.label), QString::fromUtf8(r.value))));
            continue;
        }
        // The editable phone row must appear as exactly one edit field, showing its value.
        ASSERT_EQ(fields.size(), 1);
        EXPECT_TRUE(fields[0]->state().editable);
        EXPECT_FALSE(fields[0]->state().readOnly);
        EXPECT_EQ(fields[0]->text(QAccessible::Value), QString::fromUtf8(r.value));
        EXPECT_TRUE(fields[0]->editableTextInterface());
    }
    // The field itself, should anything reach it, is read-only text.
    auto* number = fieldAt(form, 0, 0);
    ASSERT_TRUE(number);
    // The number field's own interface is static, read-only text with no editing interface.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(number);
    EXPECT_EQ(iface->role(), QAccessible::StaticText);
    EXPECT_FALSE(iface->state().editable);
    EXPECT_TRUE(iface->state().readOnly);
    EXPECT_FALSE(iface->editableTextInterface());

    // The saved journey opens read-only: each end is read with its place.
    ASSERT_FALSE(form->canChangeTrain());
    ASSERT_TRUE(tapRow(form, 3, 0));
    ASSERT_NE(waitForTop<TrainPlaceTableViewController>(), nullptr);
    // A new snapshot, because the one above was taken before the picker existed.
    const QList<QAccessibleInterface*> journey = testsupport::accessibleTree(window());
    QStringList ends;
    // Only visible list items are collected, in tree order, so the start must come before the end.
    for (QAccessibleInterface* i : journey)
        if (i->role() == QAccessible::ListItem && !i->state().invisible)
            ends << i->text(QAccessible::Name);
    EXPECT_EQ(ends, (QStringList{QStringLiteral("出发地, 杭州"), QStringLiteral("终点, 北京")}));
}
