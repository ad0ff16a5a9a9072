// Replies that come after their student signed out and another logged in:
// nothing of the first student's lands with the second, and nothing is
// written for a student who is gone.
#include "account/NewMeViewController.h"
#include "account/PersonalInfoViewController.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/KXDataCacheManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UserInfoManager.h"
#include "core/UserLogout.h"
#include "core/ZiZavidadureAppConfigManager.h"
#include "notices/ChatListCacheWriter.h"
#include "notices/ChatListViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/net/RequestManager.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"
#include "timetable/CurriculumDataManager.h"
#include "timetable/CurriculumViewController.h"
#include "tests/support/MenuFixture.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {

const QString kFirst = "20001";    // notice uids of the two students
const QString kSecond = "20002";

bool allAnswered()
{
    return platform::RequestManager::sharedManager().requestsInFlight() == 0 && ChatListCacheWriter::isIdle();
}

struct LateReply {
    const char* what;
    QString path;                                    // the request answered late
    std::function<void(MenuTest&)> ask;              // sends it as the first student
    QString cache;                                   // the per-user cache it would write
    std::function<QString()> leftOver = [] { return QString(); };   // anything else it left
};

class LateReplyTest : public MenuTest {};

// The uid a recorded request was signed for ("" when unsigned).
QString signedUid(const standin::RecordedRequest& request)
{
    const QString cli = request.query.queryItemValue("cli", QUrl::FullyDecoded);
    return QJsonDocument::fromJson(QByteArray::fromBase64(cli.toLatin1())).object().value("uid").toString();
}

// A campus answer that lands a while after it was asked for.
standin::ScriptedReply lateAnswer(const QJsonObject& envelope)
{
    standin::ScriptedReply reply{standin::ScriptedReply::Kind::RawBody, 0, {}, {}, 400};
    reply.body = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
    return reply;
}

standin::ScriptedReply lateSuccess(const QString& message, const QJsonValue& returnObj = QJsonValue::Null)
{
    return lateAnswer({{"Success", true}, {"ReturnObj", returnObj}, {"Msg", message}});
}

// As the screens read a write's answer: the network text on a failure, else
// the server's "Msg".
KXAPIManager::Completion toastingTheAnswer(bool* answered)
{
    return [answered](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
        *answered = true;
        showToastMessag(error ? kNetworkUnavailableMessage
                              : platform::availableStringValue(reply.toMap().value("Msg")));
    };
}

// The data manager's reading of a timetable write's answer (add, remove, remark).
KXAPIManager::Completion takingTheTimetable(bool* answered)
{
    return [answered, asked = CurriculumDataManager::currentUserId()](const platform::RequestError& error,
                                                                       const QVariant& reply, bool,
                                                                       const platform::RequestHandle&) {
        *answered = true;
        CurriculumDataManager::takeTimetableAnswer(error, reply, asked);
    };
}

// The first student asks; signed out meanwhile (as the kick-out does), the
// second logs in before the answer lands.
void answeredAfterTheNextLogin(const std::function<bool()>& answered)
{
    UserLogout::logout();
    ASSERT_TRUE(testsupport::WithStandIns::loginSecondStudent());
    ASSERT_EQ(UserInfoManager::sharedInstance().currentUserId(), kSecond);
    ASSERT_TRUE(testsupport::waitUntil([&] { return answered() && allAnswered(); }, 8000));
    testsupport::processEventsFor(100);
}

// 个人信息 as the me tab opens it, with its record fetched.
PersonalInfoViewController* openPersonalInfo(MenuTest& t)
{
    auto* form = new PersonalInfoViewController;
    t.nav()->pushViewController(form, false);
    const bool fetched = testsupport::waitUntil(
        [&] { return t.requestCount("/ajax/AjaxSystem/GetStudentBaseInfo") > 0 && allAnswered(); }, 8000);
    platform::TestDriver::processEvents();
    return fetched ? form : nullptr;
}

// A click on a row of 个人信息 (by its title), as a student opens its list.
void clickRow(MenuTest& t, int section, int row, const QString& title)
{
    PersonalInfoViewController* form = openPersonalInfo(t);
    ASSERT_NE(form, nullptr);
    platform::TableViewCell* cell = form->tableView()->cellForRowAtIndexPath(platform::IndexPath(section, row));
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->textLabel()->text(), title);
    ASSERT_TRUE(platform::TestDriver::tap(cell->textLabel()));
}

} // namespace

TEST_F(LateReplyTest, AReplyForAStudentWhoLeftWritesNothing)
{
    const standin::ScriptedReply late{standin::ScriptedReply::Kind::Delay, 0, {}, {}, 400};
    const LateReply cases[] = {
        {"timetable", "/ajax/AjaxKbgl/GetKbinfo",
         [](MenuTest& t) { t.nav()->pushViewController(new CurriculumViewController, false); },
         "CurriculumDataInfo",
         [] {
             return CurriculumDataManager::sharedInstance().dataInfo().isValid() ? QString("the timetable is held")
                                                                                   : QString();
         }},
        {"notice groups", "/notice/group",
         [](MenuTest& t) { t.nav()->pushViewController(new ChatListViewController, false); }, "chatlist"},
        {"menu and picks", "/ajax/AjaxSystem/GetKeltoAppMenuInfo",
         [](MenuTest&) { ZiZavidadureAppConfigManager::sharedInstance().refreshLocalKeltoAppMenuInfo(); },
         "UniversityDataInfo",
         [] {
             const auto& defaults = platform::UserDefaults::standardUserDefaults();
             return defaults.arrayForKey(kSecond + "_UserPickedAppsActionNames").isEmpty() ? QString()
                                                                                           : QString("picks stored");
         }},
        {"student summary", "/ajax/AjaxSystem/GetStudentSimpleInfo",
         [](MenuTest& t) { t.nav()->pushViewController(new NewMeViewController, false); }, "StudentSimpleInfo"},
        {"avatar", "/ajax/AjaxSystem/UploadAvatar",
         [](MenuTest& t) {
             auto* me = new NewMeViewController;
             t.nav()->pushViewController(me, false);
             // The summary first (answered at once), then the picture.
             ASSERT_TRUE(testsupport::waitUntil(allAnswered, 8000));
             QFile::remove(KXDataCacheManager::pathForUserId(kFirst, "StudentSimpleInfo"));
             QImage picture(40, 40, QImage::Format_RGB32);
             picture.fill(Qt::blue);
             me->uploadAvatarImage(picture);
         },
         "StudentSimpleInfo"},
    };
    for (const LateReply& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(loginDemoStudent());
        m_servers.scriptNextReplies(c.path, {late});
        c.ask(*this);
        ASSERT_TRUE(testsupport::waitUntil([&] { return requestCount(c.path) > 0; }, 8000));

        UserLogout::logout();
        ASSERT_TRUE(loginSecondStudent());
        ASSERT_EQ(UserInfoManager::sharedInstance().currentUserId(), kSecond);
        ASSERT_TRUE(testsupport::waitUntil(allAnswered, 8000));

        for (const QString& student : {kFirst, kSecond})
            EXPECT_FALSE(KXDataCacheManager::dataCacheWithUserId(student, c.cache).isValid()) << student.toStdString();
        EXPECT_TRUE(c.leftOver().isEmpty()) << c.leftOver().toStdString();

        // The next case starts from nothing.
        nav()->popToRootViewControllerAnimated(false);
        m_servers.clearRequests();
        UserLogout::logout();
    }
}

// The server asks (300) for a signed write to be sent again once its student
// has signed out and the next one logged in: it is not sent under anybody
// else's signature, and its caller learns of the failure without showing the
// next student anything.
TEST_F(LateReplyTest, AWriteSentAgainStaysWithTheStudentWhoMadeIt)
{
    const standin::ScriptedReply againLater{standin::ScriptedReply::Kind::CampusCode, 300, "again", {}, 600};
    struct Write {
        const char* what;
        QString path;
        std::function<void(KXAPIManager::Completion)> send;   // the first student's data
    };
    const Write writes[] = {
        {"personal information", "/ajax/AjaxSystem/SaveOrUpdateStudentInfo",
         [](KXAPIManager::Completion done) {
             KXAPIManager::apiSaveOrUpdateStudentBaseInfoWithFormEntry(
                 {{"Mobile", "13900000001"}, {"Email", "first@example.edu"}, {"BankCard", "6222000000000001"}},
                 std::move(done));
         }},
        {"academic account", "/ajax/AjaxSystem/BindAccount",
         [](KXAPIManager::Completion done) {
             KXAPIManager::apiBindAccountWithFormEntry({{"JwchUser", "first-jw"}, {"JwchPassword", "first-secret"}},
                                                       std::move(done));
         }},
        {"password", "/ajax/AjaxSystem/AppChangePassword",
         [](KXAPIManager::Completion done) {
             KXAPIManager::apiChangePasswordWithFormEntry({{"OldPassword", "campus123"}, {"NewPassword", "first-new"}},
                                                          std::move(done));
         }},
        {"course remark", "/ajax/AjaxKbgl/SetCourseRemark",
         [](KXAPIManager::Completion done) {
             KXAPIManager::apiAjaxKbglSetCourseRemarkWithFormEntry({{"Id", "1"}, {"Remark", "first's note"}},
                                                                   std::move(done));
         }},
        {"reminder switch", "/ajax/AjaxKbgl/SetSwitchNotify",
         [](KXAPIManager::Completion done) { KXAPIManager::apiAjaxKbglSetSwitchNotifyWithIsClose(false, std::move(done)); }},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        ASSERT_TRUE(loginDemoStudent());
        const QString firstUid = UserInfoManager::sharedInstance().user()->uid;
        m_servers.scriptNextReplies(w.path, {againLater});
        auto failed = std::make_shared<std::optional<platform::RequestError>>();
        // As the screens do: a failure is a toast.
        w.send([failed](const platform::RequestError& error, const QVariant&, bool, const platform::RequestHandle&) {
            *failed = error;
            if (error)
                showToastMessag(kNetworkUnavailableMessage);
        });
        ASSERT_TRUE(testsupport::waitUntil([&] { return requestCount(w.path) > 0; }, 8000));

        UserLogout::logout();
        ASSERT_TRUE(loginSecondStudent());
        ASSERT_NE(UserInfoManager::sharedInstance().user()->uid, firstUid);
        ASSERT_TRUE(testsupport::waitUntil([&] { return failed->has_value() && allAnswered(); }, 8000));
        testsupport::processEventsFor(100);

        EXPECT_TRUE(failed->value().isError());
        for (const standin::RecordedRequest& r : requestsTo(w.path))
            EXPECT_EQ(signedUid(r), firstUid) << "a request carrying the first student's data signed otherwise";
        EXPECT_TRUE(window()->findChildren<platform::ProgressHUD*>().isEmpty()) << "the next student saw a toast";

        m_servers.clearRequests();
        UserLogout::logout();
    }
}

// A write that the server confirms after its student has gone shows the
// next student nothing: neither the server's message nor any overlay, and
// the confirmed timetable is not taken as the next student's.
TEST_F(LateReplyTest, AConfirmedWriteForAStudentWhoLeftShowsNothing)
{
    const QJsonObject term{{"WeekList", QJsonArray()}, {"XLInfoList", QJsonArray()}};
    struct Write {
        const char* what;
        QString path;
        standin::ScriptedReply answer;
        std::function<void(bool*)> send;   // as the first student
    };
    const Write writes[] = {
        {"course remark", "/ajax/AjaxKbgl/SetCourseRemark", lateSuccess("备注已保存", term),
         [](bool* answered) {
             KXAPIManager::apiAjaxKbglSetCourseRemarkWithFormEntry({{"Id", "1"}, {"Remark", "first's note"}},
                                                                   takingTheTimetable(answered));
         }},
        {"add course", "/ajax/AjaxKbgl/AddCourse", lateSuccess("添加成功", term),
         [](bool* answered) {
             KXAPIManager::apiAjaxKbglAddCourseWithFormEntry(
                 {{"Id", "1"}, {"IsOddWeek", "true"}, {"IsEvenWeek", "true"}, {"Week", 3}}, takingTheTimetable(answered));
         }},
        {"remove course", "/ajax/AjaxKbgl/RemoveCourse", lateSuccess("删除成功", term),
         [](bool* answered) { KXAPIManager::apiAjaxKbglRemoveCourseWithId("1", takingTheTimetable(answered)); }},
        {"personal information", "/ajax/AjaxSystem/SaveOrUpdateStudentInfo", lateSuccess("保存成功"),
         [](bool* answered) {
             KXAPIManager::apiSaveOrUpdateStudentBaseInfoWithFormEntry({{"Mobile", "13900000001"}},
                                                                       toastingTheAnswer(answered));
         }},
        {"password", "/ajax/AjaxSystem/AppChangePassword", lateSuccess("密码修改成功"),
         [](bool* answered) {
             KXAPIManager::apiChangePasswordWithFormEntry({{"oldPassword", "campus123"}, {"newPassword", "first-new"}},
                                                          toastingTheAnswer(answered));
         }},
        {"academic account", "/ajax/AjaxSystem/BindAccount", lateSuccess("绑定成功"),
         [](bool* answered) {
             KXAPIManager::apiBindAccountWithFormEntry({{"jwchBindType", "BindNew"}, {"jwchAccName", "first-jw"}},
                                                       toastingTheAnswer(answered));
         }},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        ASSERT_TRUE(loginDemoStudent());
        m_servers.scriptNextReplies(w.path, {w.answer});
        bool answered = false;
        w.send(&answered);
        ASSERT_TRUE(testsupport::waitUntil([&] { return requestCount(w.path) > 0; }, 8000));

        ASSERT_NO_FATAL_FAILURE(answeredAfterTheNextLogin([&] { return answered; }));
        EXPECT_EQ(hudTexts(), QStringList()) << "the next student saw the first one's answer";
        EXPECT_EQ(shownAlert(), nullptr);
        EXPECT_EQ(UserInfoManager::sharedInstance().currentUserId(), kSecond);
        EXPECT_NE(CurriculumDataManager::sharedInstance().dataInfoOwner(), kSecond);

        m_servers.clearRequests();
        UserLogout::logout();
    }
}

// An answer that would sign its student out (100, or the kick-out check
// finding a newer login elsewhere) lands after the login it was asked under
// has ended and the next one has begun, another student's or the same
// student's: whoever is logged in then stays logged in and sees nothing. The
// same holds for what is asked without a signature while a student is logged
// in (the place and code lists of 个人信息, opened by clicks on their rows)
// and for the server time a signed request waits for.
TEST_F(LateReplyTest, ALateAnswerSignsNobodyOut)
{
    struct Answer {
        const char* what;
        QString path;
        standin::ScriptedReply answer;
        // As the first student; sets *answered when its completion has run,
        // or at once where the test has none to watch (the wait for every
        // reply to have landed covers those).
        std::function<void(LateReplyTest&, bool*)> ask;
    };
    // Late enough for a sign-out and a login through the server client.
    constexpr int kLateMs = 1000;
    standin::ScriptedReply signInAgain{standin::ScriptedReply::Kind::CampusCode, 100, "请重新登录", {}, kLateMs};
    const Answer answers[] = {
        {"sign in again", "/ajax/AjaxSystem/SaveOrUpdateStudentInfo", signInAgain,
         [](LateReplyTest&, bool* answered) {
             KXAPIManager::apiSaveOrUpdateStudentBaseInfoWithFormEntry({{"Mobile", "13900000001"}},
                                                                       toastingTheAnswer(answered));
         }},
        {"logged in elsewhere", "/ajax/AjaxSystem/JudgeConn",
         [] {
             auto reply = lateAnswer({{"Success", true}, {"ReturnObj", QJsonValue::Null}, {"Msg", "您的账号已在其他设备登录"}});
             reply.delayMs = kLateMs;
             return reply;
         }(),
         [](LateReplyTest& t, bool* answered) {
             // The notice tab's check, with its alert.
             UserInfoManager::setCurrentLoginedUserTelephone(standin::StandInServers::demoLoginName());
             auto* notices = new ChatListViewController;
             t.nav()->pushViewController(notices, false);
             ASSERT_TRUE(testsupport::waitUntil(allAnswered, 8000));
             notices->doAjaxSystemJudgeConnNeedAlert(true);
             *answered = true;
         }},
        {"place list (籍贯)", "/ajax/AjaxSystem/GetPlaceList", signInAgain,
         [](LateReplyTest& t, bool* answered) {
             ASSERT_NO_FATAL_FAILURE(clickRow(t, 2, 0, "籍贯"));
             *answered = true;
         }},
        {"code list (政治面貌)", "/ajax/AjaxSystem/GetCodeItemByCodeCategoryName", signInAgain,
         [](LateReplyTest& t, bool* answered) {
             ASSERT_NO_FATAL_FAILURE(clickRow(t, 2, 1, "政治面貌"));
             *answered = true;
         }},
        {"code list (银行类型)", "/ajax/AjaxSystem/GetCodeItemByCodeCategoryName", signInAgain,
         [](LateReplyTest& t, bool* answered) {
             ASSERT_NO_FATAL_FAILURE(clickRow(t, 3, 1, "银行类型"));
             *answered = true;
         }},
        {"server time for a signed request", "/ajax/AjaxSystem/GetTimestamp", signInAgain,
         [](LateReplyTest&, bool* answered) {
             // No server time known yet: the request asks for it first.
             GVGlobalConfig::setCurrentWdqNetworkTimestamp(0);
             KXAPIManager::apiGetStudentSimpleInfoCompletionHandler(toastingTheAnswer(answered));
         }},
    };
    const struct {
        const char* who;
        std::function<bool()> logIn;
        QString uid;
    } nextLogins[] = {
        {"another student logs in", &LateReplyTest::loginSecondStudent, kSecond},
        {"the same student logs in again", &LateReplyTest::loginDemoStudent, kFirst},
    };
    for (const auto& next : nextLogins) {
        for (const Answer& a : answers) {
            SCOPED_TRACE(std::string(a.what) + ", then " + next.who);
            ASSERT_TRUE(loginDemoStudent());
            m_servers.scriptNextReplies(a.path, {a.answer});
            bool answered = false;
            a.ask(*this, &answered);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(testsupport::waitUntil([&] { return requestCount(a.path) > 0; }, 8000));

            // Signed out meanwhile (as the kick-out does); the next login
            // begins before the answer lands.
            UserLogout::logout();
            ASSERT_TRUE(next.logIn());
            ASSERT_EQ(UserInfoManager::sharedInstance().currentUserId(), next.uid);
            ASSERT_GT(platform::RequestManager::sharedManager().requestsInFlight(), 0)
                << "answered before the next login began: this case would show nothing";
            ASSERT_TRUE(testsupport::waitUntil([&] { return answered && allAnswered(); }, 8000));
            testsupport::processEventsFor(100);

            EXPECT_EQ(UserInfoManager::sharedInstance().currentUserId(), next.uid) << "the next login was signed out";
            EXPECT_TRUE(UserInfoManager::sharedInstance().isUserLoginning());
            EXPECT_EQ(hudTexts(), QStringList());
            EXPECT_EQ(shownAlert(), nullptr);

            nav()->popToRootViewControllerAnimated(false);
            m_servers.clearRequests();
            UserLogout::logout();
        }
    }
}
