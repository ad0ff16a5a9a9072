#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/DeviceId.h"
#include "platform/foundation/Values.h"
#include "platform/services/PushClient.h"
#include "tests/platform/net/NetFixture.h"

#include <QCryptographicHash>
#include <functional>

using Completion = platform::Completion;

namespace {

// None expects no signature to be required, Cli expects a non-empty "cli" parameter, and Notice
// expects "uid" and a 40-character "sign" to be added to the parameters.
enum class Signing { None, Cli, Notice };

// One row of the table that the main test walks through.
struct Operation {
    // Used only as the scoped trace, so that a failure names the row.
    const char* name;
    // Receives the recording completion and must start exactly one request to path.
    std::function<void(Completion)> call;
    const char* method;
    QString path;
    Signing signing;
    QMap<QString, QString> params;   // besides "cli" / "uid" and "sign"
};

// Lowercase hex of SHA-512 over the UTF-8 bytes, giving 128 characters; the login test uses it to
// predict the sent password.
QString sha512(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha512).toHex());
}

// The same map is passed to the call and, through compactJson, built into the expected "data"
// parameter, so the row matches only if the operation serializes the form the same way.
const QVariantMap kStudentForm{{"Name", "张晓明"}, {"QQNo", "12345678"}};

// Built fresh at each call; the device identifier is read once here, so the IMEI values the rows
// expect are the ones the operations send. Numeric and boolean arguments are expected as their
// text ("3", "true"). Values with spaces, '+', '&' and Chinese text check that encoding survives a
// decoded round trip. In the rows as written, null arguments produce no parameter, a bind-type
// flag of true is sent as "Revoke", an IsClose argument of true is expected as "false", and only
// the reset password is expected as a SHA-512 hash.
QList<Operation> operations()
{
    using K = KXAPIManager;
    const QString imei = platform::deviceIdentifier();
    return {
        {"version", [](Completion c) { K::apiGetMobileVersionCompletionHandler(c); }, "POST",
         "/ajax/AjaxSystem/GetMobileVersion", Signing::None, {{"AppType", "keltovmd-ios"}}},
        {"start picture", [](Completion c) { K::apiAjaxSystemGetStartPagePicCompletionHandler(c); }, "POST",
         "/ajax/AjaxSystem/GetStartPagePic", Signing::None, {}},
        {"code items", [](Completion c) { K::apiGetCodeItemByCodeCategoryName("政治面貌", c); }, "GET",
         "/ajax/AjaxSystem/GetCodeItemByCodeCategoryName", Signing::None, {{"name", "政治面貌"}}},
        {"places", [](Completion c) { K::apiGetPlaceListWithCode("330000", 2, c); }, "GET",
         "/ajax/AjaxSystem/GetPlaceList", Signing::None, {{"Code", "330000"}, {"Level", "2"}}},
        {"judge conn", [](Completion c) { K::apiAjaxSystemJudgeConnWithLoginName("20260001", c); }, "POST",
         "/ajax/AjaxSystem/JudgeConn", Signing::Cli, {{"account", "20260001"}}},
        {"simple info", [](Completion c) { K::apiGetStudentSimpleInfoCompletionHandler(c); }, "POST",
         "/ajax/AjaxSystem/GetStudentSimpleInfo", Signing::Cli, {}},
        {"base info", [](Completion c) { K::apiGetStudentBaseInfoCompletionHandler(c); }, "POST",
         "/ajax/AjaxSystem/GetStudentBaseInfo", Signing::Cli, {}},
        {"save base info", [](Completion c) { K::apiSaveOrUpdateStudentBaseInfoWithFormEntry(kStudentForm, c); },
         "POST", "/ajax/AjaxSystem/SaveOrUpdateStudentInfo", Signing::Cli,
         {{"data", QString::fromUtf8(platform::compactJson(kStudentForm))}}},
        {"bind info", [](Completion c) { K::apiGetBindAccountInfoCompletionHandler(c); }, "POST",
         "/ajax/AjaxSystem/GetBindAccountInfo", Signing::Cli, {}},
        {"bind account",
         [](Completion c) { K::apiBindAccountWithFormEntry({{"UserName", "20260001"}, {"Password", "p w+"}}, c); },
         "POST", "/ajax/AjaxSystem/BindAccount", Signing::Cli, {{"UserName", "20260001"}, {"Password", "p w+"}}},
        {"menu", [](Completion c) { K::apiGetKeltoAppMenuInfoCompletionHandler(c); }, "POST",
         "/ajax/AjaxSystem/GetKeltoAppMenuInfo", Signing::Cli, {}},
        {"change password",
         [](Completion c) { K::apiChangePasswordWithFormEntry({{"oldPassword", "wrong"}, {"newPassword", "n"}}, c); },
         "POST", "/ajax/AjaxSystem/AppChangePassword", Signing::Cli, {{"oldPassword", "wrong"}, {"newPassword", "n"}}},
        {"info by level", [](Completion c) { K::apiAjaxAjaxSystemGetStudentInfoByLevel(2, c); }, "POST",
         "/ajax/AjaxSystem/GetStudentInfoByLevel", Signing::Cli, {{"Level", "2"}}},
        {"avatar",
         [](Completion c) { K::apiUploadAvatarWithFormEntry({{"FileName", "Avatar.png"}, {"File", "/9j/4A=="}}, c); },
         "POST", "/ajax/AjaxSystem/UploadAvatar", Signing::Cli, {{"FileName", "Avatar.png"}, {"File", "/9j/4A=="}}},
        {"check tel", [](Completion c) { K::apiAjaxSystemCheckBindTelCompletionHandler(c); }, "POST",
         "/ajax/AjaxSystem/CheckBindTel", Signing::Cli, {}},
        {"send code", [](Completion c) { K::apiAjaxSystemBindTelSendCodeWithBindTelephone("13800138001", "Bind", c); },
         "POST", "/ajax/AjaxSystem/BindTelSendCode", Signing::Cli, {{"BindTelephone", "13800138001"}, {"BindType", "Bind"}}},
        {"send code, nothing given",
         [](Completion c) { K::apiAjaxSystemBindTelSendCodeWithBindTelephone(QString(), QString(), c); }, "POST",
         "/ajax/AjaxSystem/BindTelSendCode", Signing::Cli, {}},
        {"check code", [](Completion c) { K::apiAjaxSystemBindTelCheckCodeWithBindCode("123456", false, c); }, "POST",
         "/ajax/AjaxSystem/BindTelCheckCode", Signing::Cli, {{"Code", "123456"}, {"BindType", "Bind"}}},
        {"revoke without code", [](Completion c) { K::apiAjaxSystemBindTelCheckCodeWithBindCode(QString(), true, c); },
         "POST", "/ajax/AjaxSystem/BindTelCheckCode", Signing::Cli, {{"BindType", "Revoke"}}},
        {"forget check", [](Completion c) { K::apiAjaxSystemForgetPwCheckAcountWithAcount("20260002", c); }, "POST",
         "/ajax/AjaxSystem/ForgetPwCheckAcount", Signing::Cli, {{"Acount", "20260002"}, {"IMEI", imei}}},
        {"forget send", [](Completion c) { K::apiAjaxSystemForgetPwSendCodeWithAcount("20260002", c); }, "POST",
         "/ajax/AjaxSystem/ForgetPwSendCode", Signing::Cli, {{"Acount", "20260002"}, {"IMEI", imei}}},
        {"forget reset",
         [](Completion c) { K::apiAjaxSystemForgetPwCheckCodeWithAcount("20260002", "000000", "新密码pw", c); },
         "POST", "/ajax/AjaxSystem/ForgetPwCheckCode", Signing::Cli,
         {{"Acount", "20260002"}, {"IMEI", imei}, {"Code", "000000"},
          {"NewPassword", GVGlobalConfig::getSHA512String("新密码pw")}}},
        {"timetable", [](Completion c) { K::apiAjaxKbglGetKbinfoCompletionHandler(c); }, "POST",
         "/ajax/AjaxKbgl/GetKbinfo", Signing::Cli, {}},
        {"other course",
         [](Completion c) { K::apiAjaxKbglGetOtherCourseWithFormEntry({{"date", "2026-03-02"}, {"section", 3}}, c); },
         "POST", "/ajax/AjaxKbgl/GetOtherCourse", Signing::Cli, {{"date", "2026-03-02"}, {"section", "3"}}},
        {"add course",
         [](Completion c) {
             // Mixes string and integer values; both are expected back as plain text.
             K::apiAjaxKbglAddCourseWithFormEntry({{"Id", "C1"}, {"IsOddWeek", "true"}, {"IsEvenWeek", "false"},
                                                   {"Week", 3}}, c);
         },
         "POST", "/ajax/AjaxKbgl/AddCourse", Signing::Cli,
         {{"Id", "C1"}, {"IsOddWeek", "true"}, {"IsEvenWeek", "false"}, {"Week", "3"}}},
        {"remove course", [](Completion c) { K::apiAjaxKbglRemoveCourseWithId("C1", c); }, "POST",
         "/ajax/AjaxKbgl/RemoveCourse", Signing::Cli, {{"Id", "C1"}}},
        {"remark",
         [](Completion c) { K::apiAjaxKbglSetCourseRemarkWithFormEntry({{"Id", "C1"}, {"Remark", "带书 & 笔"}}, c); },
         "POST", "/ajax/AjaxKbgl/SetCourseRemark", Signing::Cli, {{"Id", "C1"}, {"Remark", "带书 & 笔"}}},
        {"get reminder", [](Completion c) { K::apiAjaxKbglGetSwitchNotifyCompletionHandler(c); }, "POST",
         "/ajax/AjaxKbgl/GetSwitchNotify", Signing::Cli, {}},
        {"reminder on", [](Completion c) { K::apiAjaxKbglSetSwitchNotifyWithIsClose(true, c); }, "POST",
         "/ajax/AjaxKbgl/SetSwitchNotify", Signing::Cli, {{"IsClose", "false"}}},
        {"reminder off", [](Completion c) { K::apiAjaxKbglSetSwitchNotifyWithIsClose(false, c); }, "POST",
         "/ajax/AjaxKbgl/SetSwitchNotify", Signing::Cli, {{"IsClose", "true"}}},
        {"groups", [](Completion c) { K::apiGetNoticeGroupCompletionHandler(c); }, "GET", "/notice/group",
         Signing::Notice, {}},
        {"list page 2", [](Completion c) { K::apiGetNoticeListWithFromId("1", 2, c); }, "GET", "/notice/list",
         Signing::Notice, {{"from_id", "1"}, {"_page_", "2"}}},
        {"pin", [](Completion c) { K::apiSetNoticeGroup2topWithFromId("1", true, c); }, "GET", "/notice/group2top",
         Signing::Notice, {{"from_id", "1"}, {"is_top", "1"}}},
        {"unpin", [](Completion c) { K::apiSetNoticeGroup2topWithFromId("1", false, c); }, "GET", "/notice/group2top",
         Signing::Notice, {{"from_id", "1"}, {"is_top", "0"}}},
        {"bind imei", [](Completion c) { K::apiSetNoticeBindImeiWithRegistrationId("reg-1", c); }, "GET",
         "/notice/bind_imei", Signing::Notice, {{"imei", imei}, {"registration_id", "reg-1"}}},
        {"search", [](Completion c) { K::apiUserNoticeSearchWithkeyword("期末 考试+", c); }, "GET", "/notice/search",
         Signing::Notice, {{"keyword", "期末 考试+"}}},
        {"search list", [](Completion c) { K::apiUserNoticeSearchListWithFromId("1", "5,6", c); }, "GET",
         "/notice/search_list", Signing::Notice, {{"from_id", "1"}, {"mnids", "5,6"}}},
        {"feedback list", [](Completion c) { K::apiFeedbackListWithPage(1, c); }, "GET", "/feedback/list",
         Signing::Notice, {{"_page_", "1"}}},
        {"feedback new", [](Completion c) { K::apiFeedbackNewWithParam({{"c_type", 1}, {"c_data", "你好 & 谢谢"}}, c); },
         "POST", "/feedback/new", Signing::Notice, {{"c_type", "1"}, {"c_data", "你好 & 谢谢"}}},
        {"upload token", [](Completion c) { K::apiFeedbackQiniuTokenCompletionHandler(c); }, "GET",
         "/feedback/qiniu_token", Signing::Notice, {}},
        {"my apps", [](Completion c) { K::apiOpenMyapplistCompletionHandler(c); }, "GET", "/open/myapplist",
         Signing::Notice, {}},
        {"all apps", [](Completion c) { K::apiOpenApplistCompletionHandler(c); }, "GET", "/open/applist",
         Signing::Notice, {}},
        {"add app", [](Completion c) { K::apiOpenAddmyappWithAppId("3", c); }, "GET", "/open/addmyapp",
         Signing::Notice, {{"app_id", "3"}}},
        {"remove app", [](Completion c) { K::apiOpenDelmyappWithAppId("3", c); }, "GET", "/open/delmyapp",
         Signing::Notice, {{"app_id", "3"}}},
        {"app register", [](Completion c) { K::apiOpenAppRegisterWithAppParam("p=1&q=2", c); }, "GET",
         "/open/app_register", Signing::Notice, {{"app_param", "p=1&q=2"}}},
    };
}

class OperationsTest : public StandInTest {
protected:
    // The base SetUp has to run first, because it configures the servers and the app before the
    // offset is set on them.
    void SetUp() override
    {
        StandInTest::SetUp();
        // A server clock a few seconds off, as real ones are, so that the
        // offset learnt from the first time query stays above 0.1 s.
        m_servers.setClockOffsetSeconds(5);
    }
};

} // namespace

// Logging in first supplies both tokens, so every Cli and Notice row can be signed.
TEST_F(OperationsTest, EveryOperationSendsItsMethodPathAndParametersAndIsAccepted)
{
    loginDemoStudent();
    const auto user = UserInfoManager::sharedInstance().user();
    // Both tokens are kept so that the loop can check that neither appears in any sent value.
    const QStringList tokens{user->token, user->notice_token};
    ASSERT_FALSE(user->token.isEmpty());
    ASSERT_FALSE(user->notice_token.isEmpty());

    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        // Without this, requests from earlier rows would be counted for a path that repeats, such
        // as BindTelSendCode.
        m_servers.clearRequests();
        auto outcome = std::make_shared<Outcome>();
        op.call(recordInto(outcome));
        // A bounded wait; if it times out, calls stays 0 and the next expectation fails.
        wait(outcome);
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_FALSE(outcome->error) << outcome->error.message().toStdString();
        // Each reply must come from the server rather than a cache, because repeated paths would
        // otherwise pass without a request.
        EXPECT_FALSE(outcome->fromCache);
        EXPECT_TRUE(outcome->onMainThread);

        // Exactly one recorded request per row, so an operation that retries or sends twice fails
        // here.
        const auto seen = requestsTo(op.path);
        ASSERT_EQ(seen.size(), 1);
        const standin::RecordedRequest& request = seen.first();
        EXPECT_EQ(request.method, op.method);

        QMap<QString, QString> sent;
        // FullyDecoded compares the text as it was meant, so percent-encoding and '+' for space do
        // not cause a mismatch.
        for (const auto& [key, value] : request.query.queryItems(QUrl::FullyDecoded))
            sent.insert(key, value);
        // Signing fields are added to a copy of the row's params, so the final comparison also
        // catches any stray extra parameter.
        QMap<QString, QString> expected = op.params;
        switch (op.signing) {
        case Signing::None:
            EXPECT_FALSE(request.signatureRequired);
            break;
        case Signing::Cli:
            EXPECT_TRUE(request.signatureAccepted) << request.rejection.toStdString();
            // The cli value is taken from what was sent, because only its presence and the
            // server's acceptance are checked and not its content.
            expected.insert("cli", sent.value("cli"));
            EXPECT_FALSE(sent.value("cli").isEmpty());
            break;
        case Signing::Notice:
            EXPECT_TRUE(request.signatureAccepted) << request.rejection.toStdString();
            // Notice requests carry the user's notice uid rather than the campus uid.
            expected.insert("uid", user->notice_uid);
            expected.insert("sign", sent.value("sign"));
            // 40 characters is the length of a SHA-1 hex digest, the same form the missing-value
            // test recomputes.
            EXPECT_EQ(sent.value("sign").size(), 40);
            break;
        }
        EXPECT_EQ(sent, expected);
        // Checks that no parameter carries either token, either as plain text or hidden inside
        // base64.
        for (const QString& value : sent)
            for (const QString& token : tokens)
                EXPECT_FALSE(value.contains(token) || QByteArray::fromBase64(value.toLatin1()).contains(token.toUtf8()));
    }
}

// Run once without a push registration id and once with one.
TEST_F(OperationsTest, LoginIsAGetWithTheHashedPasswordAndAnOptionalRegistrationId)
{
    for (const QString& registrationId : {QString(), QStringLiteral("reg-42")}) {
        // The push client's registration id has to be set before the call, because the login
        // request reads it when it is built.
        platform::PushClient::sharedInstance().setRegistrationID(registrationId);
        m_servers.clearRequests();
        auto outcome = std::make_shared<Outcome>();
        KXAPIManager::apiUserLonginWithLoginName(standin::StandInServers::demoLoginName(),
                                                 standin::StandInServers::demoPassword(), recordInto(outcome));
        wait(outcome);
        ASSERT_EQ(outcome->calls, 1);
        EXPECT_TRUE(outcome->envelope().value("Success").toBool());
        const auto seen = requestsTo("/ajax/AjaxSystem/AppLogin");
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen.first().method, "GET");
        const QUrlQuery& q = seen.first().query;
        // The password is compared with its SHA-512 hex, never with the plain text.
        EXPECT_EQ(q.queryItemValue("password"), sha512(standin::StandInServers::demoPassword()));
        EXPECT_EQ(q.queryItemValue("imei"), platform::deviceIdentifier());
        // Three items without an id; a non-empty id adds p_reg_id as a fourth.
        EXPECT_EQ(q.queryItems().size(), registrationId.isEmpty() ? 3 : 4);
        // When the id is empty, an absent item also reads back as empty, so this passes only
        // together with the count above.
        EXPECT_EQ(q.queryItemValue("p_reg_id"), registrationId);
    }
}

// No login happens here, so the signature has to be made without user tokens.
TEST_F(OperationsTest, PasswordRecoveryIsSignedWithoutAUser)
{
    // Each test runs in a fresh process, so no user exists yet.
    ASSERT_FALSE(UserInfoManager::sharedInstance().user());
    auto outcome = std::make_shared<Outcome>();
    KXAPIManager::apiAjaxSystemForgetPwCheckAcountWithAcount("20260001", recordInto(outcome));
    wait(outcome);
    ASSERT_EQ(outcome->calls, 1);
    const auto seen = requestsTo("/ajax/AjaxSystem/ForgetPwCheckAcount");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.first().signatureAccepted) << seen.first().rejection.toStdString();
    EXPECT_TRUE(outcome->envelope().value("Success").toBool());
}

TEST_F(OperationsTest, TamperedTokensAreRefused)
{
    loginDemoStudent();
    const auto user = UserInfoManager::sharedInstance().user();
    // Rebuilds the user from the logged-in one, keeping its uids and notice_mid but appending "x"
    // to both tokens.
    UserInfoManager::sharedInstance().setUserWithInfo(QVariantMap{
        {"uid", user->uid}, {"token", user->token + "x"}, {"notice_uid", user->notice_uid},
        {"notice_token", user->notice_token + "x"}, {"notice_mid", user->notice_mid}});

    // Both requests are started before either wait, so they are in flight together.
    auto campus = std::make_shared<Outcome>();
    KXAPIManager::apiGetStudentSimpleInfoCompletionHandler(recordInto(campus));
    auto notice = std::make_shared<Outcome>();
    KXAPIManager::apiOpenMyapplistCompletionHandler(recordInto(notice));
    wait(campus);
    wait(notice);

    ASSERT_EQ(campus->calls, 1);
    // The campus server's envelope uses "Success".
    EXPECT_FALSE(campus->envelope().value("Success").toBool());
    ASSERT_EQ(requestsTo("/ajax/AjaxSystem/GetStudentSimpleInfo").size(), 1);
    EXPECT_FALSE(requestsTo("/ajax/AjaxSystem/GetStudentSimpleInfo").first().signatureAccepted);

    ASSERT_EQ(notice->calls, 1);
    // The notice server's envelope uses a lowercase "success" key.
    EXPECT_FALSE(notice->envelope().value("success").toBool());
    ASSERT_EQ(requestsTo("/open/myapplist").size(), 1);
    EXPECT_FALSE(requestsTo("/open/myapplist").first().signatureAccepted);
}

// A null notice argument is left out of the query but still appears in the signed text as
// "(null)".
TEST_F(OperationsTest, AMissingNoticeValueIsNotSentAndSignedAsNull)
{
    loginDemoStudent();
    const auto user = UserInfoManager::sharedInstance().user();
    struct Case {
        std::function<void(Completion)> call;
        QString path;
        QString key;
        // The key comes first, then uid, matching the text that the server's check is expected to
        // build.
        QString signText;   // without "&secrect=<token>"
    };
    // One case with a null QVariant and one with a null QString.
    const Case cases[] = {
        {[](Completion c) { KXAPIManager::apiOpenAppRegisterWithAppParam(QVariant(), c); }, "/open/app_register",
         "app_param", "/open/app_register?app_param=(null)&uid=" + user->notice_uid},
        {[](Completion c) { KXAPIManager::apiUserNoticeSearchWithkeyword(QString(), c); }, "/notice/search", "keyword",
         "/notice/search?keyword=(null)&uid=" + user->notice_uid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        m_servers.clearRequests();
        auto outcome = std::make_shared<Outcome>();
        c.call(recordInto(outcome));
        wait(outcome);
        EXPECT_EQ(outcome->calls, 1);
        const auto seen = requestsTo(c.path);
        ASSERT_EQ(seen.size(), 1);
        // The key is absent entirely, not sent with an empty value.
        EXPECT_FALSE(seen.first().query.hasQueryItem(c.key));
        EXPECT_EQ(seen.first().query.queryItemValue("uid"), user->notice_uid);
        // SHA-1 hex over the signed text with "&secrect=" and the notice token appended, as UTF-8.
        EXPECT_EQ(seen.first().query.queryItemValue("sign"),
                  QString::fromLatin1(QCryptographicHash::hash((c.signText + "&secrect=" + user->notice_token).toUtf8(),
                                                               QCryptographicHash::Sha1)
                                          .toHex()));
    }
}
