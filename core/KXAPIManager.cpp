/*
 * Builds the app's requests and sends them through the shared RequestManager to two servers.
 * Campus-server calls go to host 1, either plain or signed with a "cli" parameter; notice-server
 * calls go to host 2 and carry a SHA-1 "sign" over chosen parameters and the user's notice token.
 * A request made while a student is logged in carries that login in its user info. judgeReply
 * becomes the manager's reply hook the first time a signed request is configured; it uses the
 * login to refuse replies for ended logins, resends signed requests answered with 300, and signs
 * out on 100. Download helpers keep files under the documents folder and record finished addresses
 * in user defaults.
 */
#include "core/KXAPIManager.h"

#include "core/GVGlobalConfig.h"
#include "core/KXAppMainConfigManager.h"
#include "core/QuietToasts.h"
#include "core/UserInfoManager.h"
#include "core/UserLogout.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceId.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/services/PushClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>

using platform::RequestManager;
using platform::availableStringValue;
using platform::boolValue;

namespace {

// A server may answer a signed request with 300 ("send it again"); past this
// many resends in a row the caller gets an error instead of an endless loop.
constexpr int kMaxResends = 3;

// Marks a user-info record as built by initialConfigurationWithMethodIsPost. judgeReply resends
// only such records and clears them once the request is answered.
const QString kSignedRecordKey = QStringLiteral("signedCampusRequest");
// A user-defaults map from each finished download's address MD5 to that same MD5.
const QString kDownloadedFilesKey = QStringLiteral("UserDownloadedFile");
// The folder under the documents directory used when a caller passes no directory.
const QString kDefaultDownloadFolder = QStringLiteral("KXDownloaded");

// The record of finished downloads is registered before its first use.
void ensureDownloadDefaults()
{
    // The comma expression runs the registration inside the static's initialiser, which C++ runs
    // once, even if two threads arrive together.
    static const bool registered = (KXAPIManager::registerUserDownloadedDefaults(), true);
    Q_UNUSED(registered);
}

// The hosts are read from the shared config on each call; pathToSign skips a host that is empty.
QString host1() { return KXAppMainConfigManager::sharedInstance().KX_App_Main_Host_1(); }
QString host2() { return KXAppMainConfigManager::sharedInstance().KX_App_Main_Host_2(); }

// A value that is not there: none, the null value or a null text.
bool isMissing(const QVariant& value)
{
    // A null QString counts as missing but an empty, non-null "" does not, so an empty field is
    // still sent.
    return !value.isValid() || platform::isNullValue(value)
           || (value.typeId() == QMetaType::QString && value.toString().isNull());
}

QString textOrNull(const QVariant& value)
{
    // Uses the same "(null)" spelling as the sign text, so an address built from these values
    // agrees with its signature.
    return isMissing(value) ? QStringLiteral("(null)") : availableStringValue(value);
}

// The login a request is made under (0 for nobody). Its reply is judged
// for that login: once it has ended (a sign-out, also one followed by the
// same student's new login) the reply shows nothing and signs nobody out.
const QString kLoginKey = QStringLiteral("login");

quint64 currentLogin()
{
    return UserInfoManager::sharedInstance().currentLogin();
}

bool madeUnderAnotherLogin(const QVariantMap& record)
{
    // A record without the key, from a request made while nobody was logged in, is never refused.
    // A request made under login 5 is refused once the login reads 0 after a sign-out, or 6 after
    // a new login.
    return record.contains(kLoginKey) && record.value(kLoginKey).toULongLong() != currentLogin();
}

// The caller of a request whose login has ended learns so through its
// error, with the reply when one came (a completion may keep what the server
// confirmed for that student's own stored state); nothing it would show
// reaches the next login.
void refuseForEndedLogin(const platform::Completion& completion, const QVariant& reply = QVariant(),
                         const platform::RequestHandle& request = platform::RequestHandle())
{
    // Without a completion there is nobody to tell.
    if (!completion)
        return;
    // This object lives until the completion returns. The completion gets accountChanged and the
    // fromCache flag false.
    const QuietToasts quiet;
    completion(platform::RequestError::accountChanged(), reply, false, request);
}

QString pathToSign(const QString& urlString)
{
    QString path = urlString;
    if (!host1().isEmpty())
        path.remove(host1());
    if (!host2().isEmpty())
        path.remove(host2());
    return path;
}

} // namespace

// ---- Transport ---------------------------------------------------------------

RequestManager& KXAPIManager::manager()
{
    static bool configured = false;
    RequestManager& shared = RequestManager::sharedManager();
    // The CA file is read only on the first call; a later change to the config's CA file is not
    // picked up.
    if (!configured) {
        configured = true;
        const QString caFile = KXAppMainConfigManager::sharedInstance().KX_App_Extra_CA_File();
        if (!caFile.isEmpty())
            shared.addCaCertificatesFromFile(caFile);
    }
    return shared;
}

KXAPIManager::RequestHandle KXAPIManager::HTTPRequestWithMethodIsPost(bool isPost, const QString& urlString,
                                                                    const QVariantMap& param,
                                                                    Completion completion)
{
    return BaseHTTPRequestWithMethodIsPost(isPost, true, urlString, param, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::BaseHTTPRequestWithMethodIsPost(bool isPost, bool startImmediately,
                                                                        const QString& urlString,
                                                                        const QVariantMap& param,
                                                                        Completion completion)
{
    // The request is created unstarted so the login tag is in place before resume() lets a reply
    // reach judgeReply.
    RequestHandle handle = manager().send(isPost ? RequestManager::Method::Post : RequestManager::Method::Get,
                                          urlString, param, std::move(completion), false);
    // Made while a student is logged in, signed or not, it belongs to that
    // login (judgeReply); made while nobody is, to none.
    if (const quint64 login = currentLogin())
        handle.setUserInfo(QVariantMap{{kLoginKey, login}});
    // When startImmediately is false the caller must call resume() itself, as sendWithCli and
    // noticeRequest do after setting their own user info.
    if (startImmediately)
        handle.resume();
    return handle;
}

QVariantMap KXAPIManager::initialConfigurationWithMethodIsPost(bool isPost, const QString& urlString,
                                                               const QVariantMap& param)
{
    RequestManager& shared = manager();
    // The hook is installed only here, so it must run before judgeReply can see any reply; replies
    // that arrive earlier reach their completions without it.
    if (!shared.hasReplyHook())
        shared.setReplyHook(&KXAPIManager::judgeReply);
    // The record sendSigned keeps in the handle holds everything needed to send the request again;
    // resends starts at 0 and sendSigned overwrites it.
    return QVariantMap{
        {kSignedRecordKey, true},
        {QStringLiteral("isPost"), isPost},
        {QStringLiteral("url"), urlString},
        {QStringLiteral("param"), param},
        {QStringLiteral("resends"), 0},
    };
}

bool KXAPIManager::judgeReply(const RequestHandle& request, const RequestError& error, const QVariant& reply,
                              Completion& completion)
{
    // The record holds the request's parameters, passwords included: once
    // the request is answered it is needed only for a resend, here.
    const QVariantMap record = request.userInfo().toMap();
    // The clear goes through a non-const handle made from the reference. Only signed records are
    // cleared, since plain ones hold just the login.
    if (record.value(kSignedRecordKey).toBool())
        RequestHandle(request).setUserInfo(QVariant());
    // One rule for every late reply, whatever it says (a failure, 300, 100):
    // it belongs to the login it was made under, which has ended, so it is
    // neither shown, nor sent again, nor does it sign the next login out
    // (also the same student's).
    if (madeUnderAnotherLogin(record)) {
        // exchange empties the completion the manager holds, so after this false return it cannot
        // call the completion a second time. The reply goes along only when there was no transport
        // error.
        refuseForEndedLogin(std::exchange(completion, Completion()), error ? QVariant() : reply, request);
        return false;
    }
    // Returning true lets the manager hand the error to the completion as usual.
    if (error)
        return true;
    // A reply without a readable Code reads as 0 and is delivered untouched.
    const qint64 code = platform::integerValue(reply.toMap().value(QStringLiteral("Code")), 0);
    // A plain request answered 300 gets that reply as it is, because only a signed record holds
    // what a resend needs.
    if (code == 300) {
        // Only the request that was answered is sent again, so no caller ever
        // receives the reply to somebody else's request.
        if (!record.value(kSignedRecordKey).toBool())
            return true;
        const int resends = record.value(QStringLiteral("resends")).toInt();
        // Counts 0, 1 and 2 are resent, so a request goes out at most four times, and the fourth
        // 300 becomes this error.
        if (resends >= kMaxResends) {
            // The completion is moved out first, so the manager's slot is already empty when false
            // is returned.
            Completion deliver = std::move(completion);
            if (deliver)
                deliver(RequestError::server(QStringLiteral("the server kept asking to send the request again")),
                        QVariant(), false, request);
            return false;
        }
        // The completion moves into the new request, so it runs once, for the last answer.
        // sendSigned stamps the new record with the current login, which is the same login,
        // because madeUnderAnotherLogin was false above.
        sendSigned(record.value(QStringLiteral("isPost")).toBool(), record.value(QStringLiteral("url")).toString(),
                   record.value(QStringLiteral("param")).toMap(), std::move(completion), resends + 1);
        return false;
    }
    // After the sign-out the reply still reaches the caller.
    if (code == 100)
        forcedLogout();
    return true;
}

void KXAPIManager::forcedLogout()
{
    UserLogout::logout(QVariant());
}

bool KXAPIManager::checkIfsignErrorLogoutWithResult(const QVariant& result)
{
    const QVariantMap reply = result.toMap();
    // Code 100 signs out at once; any other code leaves the decision to the reply's "error" field.
    if (platform::integerValue(reply.value(QStringLiteral("Code")), 0) == 100) {
        forcedLogout();
        return true;
    }
    return checkIfsignErrorLogout(reply.value(QStringLiteral("error")));
}

bool KXAPIManager::checkIfsignErrorLogout(const QVariant& value)
{
    // Only this exact server text signs out. Any other error text, or none, returns false.
    if (availableStringValue(value) != QStringLiteral("签名错误"))
        return false;
    forcedLogout();
    return true;
}

// ---- Signing and server time ---------------------------------------------------

KXAPIManager::RequestHandle KXAPIManager::HTTPRequestByCLIWithMethodIsPost(bool isPost, const QString& urlString,
                                                                         const QVariantMap& param,
                                                                         Completion completion)
{
    // Signed with the stored tokens: asked for before the keyring has
    // answered (the app starts without waiting for it), it is sent then, as
    // a request that first asks for the server time is.
    if (!UserInfoManager::secretsLoaded()) {
        // Copies of every argument wait for the secrets. The empty handle returned meanwhile
        // cannot cancel the request sent later.
        UserInfoManager::whenSecretsLoaded(nullptr, [isPost, urlString, param, completion] {
            HTTPRequestByCLIWithMethodIsPost(isPost, urlString, param, completion);
        });
        return RequestHandle();
    }
    // A first send starts with a resend count of 0.
    return sendSigned(isPost, urlString, param, std::move(completion), 0);
}

KXAPIManager::RequestHandle KXAPIManager::sendSigned(bool isPost, const QString& urlString,
                                                   const QVariantMap& param, Completion completion,
                                                   int resendCount)
{
    QVariantMap record = initialConfigurationWithMethodIsPost(isPost, urlString, param);
    record.insert(QStringLiteral("resends"), resendCount);
    // The login is stamped when the request is signed, and every later check compares against it.
    record.insert(kLoginKey, currentLogin());
    const QString path = pathToSign(urlString);

    // Only a stored offset above 0.1 counts as known; 0, meaning never fetched, makes this call
    // fetch the server time first.
    if (GVGlobalConfig::currentWdqNetworkTimestamp() > 0.1)
        return sendWithCli(isPost, urlString, param, path, std::move(completion), record);

    // The lambda captures by copy, so the record with its login and the caller's completion travel
    // with the time request.
    RequestHandle asking = apiGetTimestampStartImmediately(true, [=](const RequestError& error, const QVariant& reply,
                                                                     bool fromCache, const RequestHandle& request) {
        // The login ended while the time was being fetched, so the caller is refused without any
        // reply.
        if (madeUnderAnotherLogin(record)) {
            refuseForEndedLogin(completion);
            return;
        }
        if (error) {
            if (completion)
                completion(error, reply, fromCache, request);
            return;
        }
        const QVariantMap envelope = reply.toMap();
        // A time reply without Success true stores nothing.
        if (!boolValue(envelope.value(QStringLiteral("Success")))) {
            // Refused server time: tell the caller rather than leave it waiting.
            if (completion)
                completion(RequestError::server(QStringLiteral("the server time is not available")), QVariant(),
                           false, request);
            return;
        }
        // The offset kept is the server time minus the local clock, in Clock::now's units.
        // ReturnObj 1005.5 with now at 1000 stores 5.5, so the next signed call skips this fetch.
        GVGlobalConfig::setCurrentWdqNetworkTimestamp(
            platform::doubleValue(envelope.value(QStringLiteral("ReturnObj")), 0.0) - platform::Clock::now());
        sendWithCli(isPost, urlString, param, path, completion, record);
    });
    // The server time asked for a request belongs to the request's login.
    asking.setUserInfo(QVariantMap{{kLoginKey, record.value(kLoginKey)}});
    // The time request is tagged with the record's login, replacing the tag
    // BaseHTTPRequestWithMethodIsPost gave it. The signed request does not exist yet, so the
    // caller gets an empty handle and cannot cancel it.
    return RequestHandle();
}

KXAPIManager::RequestHandle KXAPIManager::sendWithCli(bool isPost, const QString& urlString,
                                                    const QVariantMap& param, const QString& pathToSign,
                                                    Completion completion, const QVariantMap& resendRecord)
{
    // Signed under the login that asked, or not sent: a request sent again
    // (or held for the server time) after a sign-out would carry one
    // login's data under the next one's signature.
    if (madeUnderAnotherLogin(resendRecord)) {
        refuseForEndedLogin(completion);
        return RequestHandle();
    }
    QVariantMap signedParam = param;
    // The cli value is built from the host-stripped path by GVGlobalConfig; it replaces any "cli"
    // the caller passed.
    signedParam.insert(QStringLiteral("cli"), GVGlobalConfig::wdqCLIUrlString(pathToSign));
    // A cancelled request never reaches the reply hook: its record goes when
    // its completion runs.
    Completion finish = [completion = std::move(completion)](const RequestError& error, const QVariant& reply,
                                                            bool fromCache, const RequestHandle& request) {
        // Clearing here drops the record, with any password it holds, once the completion runs.
        RequestHandle(request).setUserInfo(QVariant());
        if (completion)
            completion(error, reply, fromCache, request);
    };
    RequestHandle handle = BaseHTTPRequestWithMethodIsPost(isPost, false, urlString, signedParam,
                                                           std::move(finish));
    // The record is set before resume(). It replaces the login-only tag set by
    // BaseHTTPRequestWithMethodIsPost with the full record, which also holds the login.
    handle.setUserInfo(resendRecord);
    handle.resume();
    return handle;
}

// The start flag is ignored, so the time request always starts at once.
KXAPIManager::RequestHandle KXAPIManager::apiGetTimestampStartImmediately(bool, Completion completion)
{
    return BaseHTTPRequestWithMethodIsPost(false, true, host1() + QStringLiteral("/ajax/AjaxSystem/GetTimestamp"),
                                           QVariantMap(), std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::refreshCurrentNetworkTimestampStartImmediately(bool startImmediately)
{
    // A failed or refused answer changes nothing; a good one stores the offset by the same formula
    // sendSigned uses.
    return apiGetTimestampStartImmediately(startImmediately, [](const RequestError& error, const QVariant& reply,
                                                                bool, const RequestHandle&) {
        const QVariantMap envelope = reply.toMap();
        if (error || !boolValue(envelope.value(QStringLiteral("Success"))))
            return;
        GVGlobalConfig::setCurrentWdqNetworkTimestamp(
            platform::doubleValue(envelope.value(QStringLiteral("ReturnObj")), 0.0) - platform::Clock::now());
    });
}

// ---- Campus system server ----------------------------------------------------------

KXAPIManager::RequestHandle KXAPIManager::campusRequest(bool isPost, const QString& path, const QVariantMap& param,
                                                      Completion completion)
{
    // A plain campus call: it has no cli and is never resent on 300.
    return HTTPRequestWithMethodIsPost(isPost, host1() + path, param, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::campusSigned(const QString& path, const QVariantMap& param,
                                                     Completion completion)
{
    // Every signed campus call is sent as POST.
    return HTTPRequestByCLIWithMethodIsPost(true, host1() + path, param, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiUserLonginWithLoginName(const QString& loginName,
                                                                   const QString& password,
                                                                   Completion completion)
{
    // The password is sent only as getSHA512String's digest, and the device identifier goes as
    // "imei".
    QVariantMap param{
        {QStringLiteral("account"), loginName},
        {QStringLiteral("password"), GVGlobalConfig::getSHA512String(password)},
        {QStringLiteral("imei"), platform::deviceIdentifier()},
    };
    const QString registrationId = platform::PushClient::sharedInstance().registrationID();
    // The push registration ID is sent only once the push client has one.
    if (!registrationId.isEmpty())
        param.insert(QStringLiteral("p_reg_id"), registrationId);
    return campusRequest(false, QStringLiteral("/ajax/AjaxSystem/AppLogin"), param, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiGetMobileVersionCompletionHandler(Completion completion)
{
    // AppType is fixed for every version query.
    return campusRequest(true, QStringLiteral("/ajax/AjaxSystem/GetMobileVersion"),
                         {{QStringLiteral("AppType"), QStringLiteral("keltovmd-ios")}}, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiAjaxSystemGetStartPagePicCompletionHandler(Completion completion)
{
    return campusRequest(true, QStringLiteral("/ajax/AjaxSystem/GetStartPagePic"), QVariantMap(),
                         std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiGetCodeItemByCodeCategoryName(const QString& name,
                                                                         Completion completion)
{
    return campusRequest(false, QStringLiteral("/ajax/AjaxSystem/GetCodeItemByCodeCategoryName"),
                         {{QStringLiteral("name"), name}}, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiGetPlaceListWithCode(const QVariant& code, const QVariant& level,
                                                                Completion completion)
{
    return campusRequest(false, QStringLiteral("/ajax/AjaxSystem/GetPlaceList"),
                         {{QStringLiteral("Code"), code}, {QStringLiteral("Level"), level}}, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiAjaxSystemJudgeConnWithLoginName(const QString& loginName,
                                                                            Completion completion)
{
    return campusSigned(QStringLiteral("/ajax/AjaxSystem/JudgeConn"), {{QStringLiteral("account"), loginName}},
                        std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiGetStudentSimpleInfoCompletionHandler(Completion completion)
{
    return campusSigned(QStringLiteral("/ajax/AjaxSystem/GetStudentSimpleInfo"), {}, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiGetStudentBaseInfoCompletionHandler(Completion completion)
{
    return campusSigned(QStringLiteral("/ajax/AjaxSystem/GetStudentBaseInfo"), {}, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiSaveOrUpdateStudentBaseInfoWithFormEntry(const QVariantMap& formEntry,
                                                                                    Completion completion)
{
    return campusSigned(QStringLiteral("/ajax/AjaxSystem/SaveOrUpdateStudentInfo"),
                        {{QStringLiteral("data"), QString::fromUtf8(platform::compactJson(formEntry))}},
                        std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiGetBindAccountInfoCompletionHandler(Completion completion)
{
    return campusSigned(QStringLiteral("/ajax/AjaxSystem/GetBindAccountInfo"), {}, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiBindAccountWithFormEntry(const QVariantMap& formEntry,
                                                                    Completion completion)
{
    return campusSigned(QStringLiteral("/ajax/AjaxSystem/BindAccount"), formEntry, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiGetKeltoAppMenuInfoCompletionHandler(Completion completion)
{
    return campusSigned(QStringLiteral("/ajax/AjaxSystem/GetKeltoAppMenuInfo"), {}, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiChangePasswordWithFormEntry(const QVariantMap& formEntry,
                                                                       Completion completion)
{
    return campusSigned(QStringLiteral("/ajax/AjaxSystem/AppChangePassword"), formEntry, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiAjaxAjaxSystemGetStudentInfoByLevel(qint64 level,
                                                                               Completion completion)
{
    return campusSigned(QStringLiteral("/ajax/AjaxSystem/GetStudentInfoByLevel"), {{QStringLiteral("Level"), level}},
                        std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiUploadAvatarWithFormEntry(const QVariantMap& formEntry,
                                                                     Completion completion)
{
    return campusSigned(QStringLiteral("/ajax/AjaxSystem/UploadAvatar"), formEntry, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiAjaxSystemCheckBindTelCompletionHandler(Completion completion)
{
    return campusSigned(QStringLiteral("/ajax/AjaxSystem/CheckBindTel"), {}, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiAjaxSystemBindTelSendCodeWithBindTelephone(const QString& bindTelephone,
                                                                                      const QString& bindType,
                                                                                      Completion completion)
{
    QVariantMap param;
    // A null text leaves its field out, while an empty text sends it empty.
    if (!bindTelephone.isNull())
        param.insert(QStringLiteral("BindTelephone"), bindTelephone);
    if (!bindType.isNull())
        param.insert(QStringLiteral("BindType"), bindType);
    return campusSigned(QStringLiteral("/ajax/AjaxSystem/BindTelSendCode"), param, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiAjaxSystemBindTelCheckCodeWithBindCode(const QString& bindCode,
                                                                                  bool isForRevoke,
                                                                                  Completion completion)
{
    // BindType is always sent; Code is sent only when bindCode is not null.
    QVariantMap param{{QStringLiteral("BindType"), isForRevoke ? QStringLiteral("Revoke") : QStringLiteral("Bind")}};
    if (!bindCode.isNull())
        param.insert(QStringLiteral("Code"), bindCode);
    return campusSigned(QStringLiteral("/ajax/AjaxSystem/BindTelCheckCode"), param, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiAjaxSystemForgetPwCheckAcountWithAcount(const QString& acount,
                                                                                   Completion completion)
{
    return campusSigned(QStringLiteral("/ajax/AjaxSystem/ForgetPwCheckAcount"),
                        {{QStringLiteral("Acount"), acount}, {QStringLiteral("IMEI"), platform::deviceIdentifier()}},
                        std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiAjaxSystemForgetPwSendCodeWithAcount(const QString& acount,
                                                                                Completion completion)
{
    return campusSigned(QStringLiteral("/ajax/AjaxSystem/ForgetPwSendCode"),
                        {{QStringLiteral("Acount"), acount}, {QStringLiteral("IMEI"), platform::deviceIdentifier()}},
                        std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiAjaxSystemForgetPwCheckCodeWithAcount(const QString& acount,
                                                                                 const QString& code,
                                                                                 const QString& newPassword,
                                                                                 Completion completion)
{
    // NewPassword is hashed the same way as the login password.
    return campusSigned(QStringLiteral("/ajax/AjaxSystem/ForgetPwCheckCode"),
                        {{QStringLiteral("Acount"), acount},
                         {QStringLiteral("IMEI"), platform::deviceIdentifier()},
                         {QStringLiteral("Code"), code},
                         {QStringLiteral("NewPassword"), GVGlobalConfig::getSHA512String(newPassword)}},
                        std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiAjaxKbglGetKbinfoCompletionHandler(Completion completion)
{
    // The Kbgl calls take the same signed path, so each waits for the secrets and the server time
    // and can be resent on 300.
    return campusSigned(QStringLiteral("/ajax/AjaxKbgl/GetKbinfo"), {}, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiAjaxKbglGetOtherCourseWithFormEntry(const QVariantMap& formEntry,
                                                                               Completion completion)
{
    return campusSigned(QStringLiteral("/ajax/AjaxKbgl/GetOtherCourse"), formEntry, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiAjaxKbglAddCourseWithFormEntry(const QVariantMap& formEntry,
                                                                          Completion completion)
{
    return campusSigned(QStringLiteral("/ajax/AjaxKbgl/AddCourse"), formEntry, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiAjaxKbglRemoveCourseWithId(const QVariant& courseId,
                                                                      Completion completion)
{
    return campusSigned(QStringLiteral("/ajax/AjaxKbgl/RemoveCourse"), {{QStringLiteral("Id"), courseId}},
                        std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiAjaxKbglSetCourseRemarkWithFormEntry(const QVariantMap& formEntry,
                                                                                Completion completion)
{
    return campusSigned(QStringLiteral("/ajax/AjaxKbgl/SetCourseRemark"), formEntry, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiAjaxKbglGetSwitchNotifyCompletionHandler(Completion completion)
{
    return campusSigned(QStringLiteral("/ajax/AjaxKbgl/GetSwitchNotify"), {}, std::move(completion));
}

// For example, isClose true sends IsClose as "false".
KXAPIManager::RequestHandle KXAPIManager::apiAjaxKbglSetSwitchNotifyWithIsClose(bool isClose, Completion completion)
{
    // The flag is the reminder switch's on state, hence the inversion.
    return campusSigned(QStringLiteral("/ajax/AjaxKbgl/SetSwitchNotify"),
                        {{QStringLiteral("IsClose"), isClose ? QStringLiteral("false") : QStringLiteral("true")}},
                        std::move(completion));
}

// ---- Notice server ---------------------------------------------------------------------

QString KXAPIManager::noticeSignature(const QString& path, const QVariantMap& params, const QStringList& keys,
                                      const QString& noticeToken)
{
    QStringList ordered = keys;
    // Keys sort by UTF-8 bytes, so upper case comes before '_', which comes before lower case:
    // {"uid", "from_id", "_page_"} signs in the order _page_, from_id, uid.
    std::sort(ordered.begin(), ordered.end(),
              [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    // The digest of "path?k1=v1&k2=v2&secrect=token", fed piece by piece: a
    // value of megabytes (a feedback entry) is converted once, never copied
    // into the whole text first.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const auto add = [&hash](const QString& piece) { hash.addData(piece.toUtf8()); };
    add(path + QLatin1Char('?'));
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        // With keys _page_, from_id and uid holding 2, 7 and 9 and token t, the digest covers
        // "/notice/list?_page_=2&from_id=7&uid=9&secrect=t". Only the listed keys are signed, and
        // a listed key absent from params reads "(null)".
        add((i == 0 ? QString() : QStringLiteral("&")) + ordered.at(i) + QLatin1Char('='));
        add(textOrNull(params.value(ordered.at(i))));
    }
    // A null token, as when there is no user, also reads "(null)".
    add(QStringLiteral("&secrect=") + (noticeToken.isNull() ? QStringLiteral("(null)") : noticeToken));
    // Gives lower-case hex, 40 characters for SHA-1.
    return QString::fromLatin1(hash.result().toHex());
}

KXAPIManager::RequestHandle KXAPIManager::noticeRequest(bool isPost, const QString& path, QVariantMap param,
                                                      const QStringList& signKeys, Completion completion)
{
    if (!UserInfoManager::secretsLoaded()) {
        UserInfoManager::whenSecretsLoaded(nullptr, [isPost, path, param, signKeys, completion] {
            noticeRequest(isPost, path, param, signKeys, completion);
        });
        return RequestHandle();
    }
    const auto user = UserInfoManager::sharedInstance().user();
    // With no user there is no uid, and the signature reads "(null)" for it.
    if (user)
        param.insert(QStringLiteral("uid"), user->notice_uid);
    // A value that is not there is not sent; the sign text reads "(null)" for it.
    for (auto it = param.begin(); it != param.end();)
        it = isMissing(it.value()) ? param.erase(it) : std::next(it);
    // The sign is computed after the missing values are gone, so those sign as "(null)" but are
    // not sent.
    param.insert(QStringLiteral("sign"),
                 noticeSignature(path, param, signKeys, user ? user->notice_token : QString()));
    // Its reply is judged for the login it was signed under (judgeReply).
    RequestHandle handle = BaseHTTPRequestWithMethodIsPost(isPost, false, host2() + path, param, std::move(completion));
    // The tag is set while the request is unstarted, before resume().
    handle.setUserInfo(QVariantMap{{kLoginKey, currentLogin()}});
    handle.resume();
    return handle;
}

KXAPIManager::RequestHandle KXAPIManager::apiGetNoticeGroupCompletionHandler(Completion completion)
{
    // Every notice call signs uid along with its own keys.
    return noticeRequest(false, QStringLiteral("/notice/group"), {}, {QStringLiteral("uid")}, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiGetNoticeListWithFromId(const QVariant& fromId, qint64 page,
                                                                   Completion completion)
{
    // A missing from_id is dropped before signing, so the signature reads "(null)" for it.
    return noticeRequest(false, QStringLiteral("/notice/list"),
                         {{QStringLiteral("from_id"), fromId}, {QStringLiteral("_page_"), page}},
                         {QStringLiteral("_page_"), QStringLiteral("from_id"), QStringLiteral("uid")},
                         std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiSetNoticeGroup2topWithFromId(const QVariant& fromId, bool isTop,
                                                                        Completion completion)
{
    return noticeRequest(false, QStringLiteral("/notice/group2top"),
                         {{QStringLiteral("from_id"), fromId}, {QStringLiteral("is_top"), isTop ? 1 : 0}},
                         {QStringLiteral("from_id"), QStringLiteral("is_top"), QStringLiteral("uid")},
                         std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiSetNoticeBindImeiWithRegistrationId(const QString& registrationId,
                                                                               Completion completion)
{
    return noticeRequest(false, QStringLiteral("/notice/bind_imei"),
                         {{QStringLiteral("imei"), platform::deviceIdentifier()},
                          {QStringLiteral("registration_id"), registrationId}},
                         {QStringLiteral("imei"), QStringLiteral("registration_id"), QStringLiteral("uid")},
                         std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiUserNoticeSearchWithkeyword(const QString& keyword,
                                                                       Completion completion)
{
    return noticeRequest(false, QStringLiteral("/notice/search"), {{QStringLiteral("keyword"), keyword}},
                         {QStringLiteral("keyword"), QStringLiteral("uid")}, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiUserNoticeSearchListWithFromId(const QVariant& fromId,
                                                                          const QVariant& mnids,
                                                                          Completion completion)
{
    return noticeRequest(false, QStringLiteral("/notice/search_list"),
                         {{QStringLiteral("from_id"), fromId}, {QStringLiteral("mnids"), mnids}},
                         {QStringLiteral("from_id"), QStringLiteral("mnids"), QStringLiteral("uid")},
                         std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiFeedbackListWithPage(qint64 page, Completion completion)
{
    return noticeRequest(false, QStringLiteral("/feedback/list"), {{QStringLiteral("_page_"), page}},
                         {QStringLiteral("_page_"), QStringLiteral("uid")}, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiFeedbackNewWithParam(const QVariantMap& param, Completion completion)
{
    // Only c_data, c_type and uid are signed; any other field the caller passes goes unsigned.
    return noticeRequest(true, QStringLiteral("/feedback/new"), param,
                         {QStringLiteral("c_data"), QStringLiteral("c_type"), QStringLiteral("uid")},
                         std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiFeedbackQiniuTokenCompletionHandler(Completion completion)
{
    return noticeRequest(false, QStringLiteral("/feedback/qiniu_token"), {}, {QStringLiteral("uid")},
                         std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiOpenMyapplistCompletionHandler(Completion completion)
{
    return noticeRequest(false, QStringLiteral("/open/myapplist"), {}, {QStringLiteral("uid")}, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiOpenApplistCompletionHandler(Completion completion)
{
    return noticeRequest(false, QStringLiteral("/open/applist"), {}, {QStringLiteral("uid")}, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiOpenAddmyappWithAppId(const QVariant& appId, Completion completion)
{
    return noticeRequest(false, QStringLiteral("/open/addmyapp"), {{QStringLiteral("app_id"), appId}},
                         {QStringLiteral("app_id"), QStringLiteral("uid")}, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiOpenDelmyappWithAppId(const QVariant& appId, Completion completion)
{
    return noticeRequest(false, QStringLiteral("/open/delmyapp"), {{QStringLiteral("app_id"), appId}},
                         {QStringLiteral("app_id"), QStringLiteral("uid")}, std::move(completion));
}

KXAPIManager::RequestHandle KXAPIManager::apiOpenAppRegisterWithAppParam(const QVariant& appParam,
                                                                       Completion completion)
{
    return noticeRequest(false, QStringLiteral("/open/app_register"), {{QStringLiteral("app_param"), appParam}},
                         {QStringLiteral("app_param"), QStringLiteral("uid")}, std::move(completion));
}

// Builds a signed article address without sending anything.
QString KXAPIManager::apiGetUrlStringForNoticeArtucleWithArticleIden(const QVariant& articleIden)
{
    const auto user = UserInfoManager::sharedInstance().user();
    const QString path = QStringLiteral("/notice/article");
    QVariantMap param{{QStringLiteral("iden"), articleIden}};
    if (user)
        param.insert(QStringLiteral("uid"), user->notice_uid);
    const QString sign = noticeSignature(path, param, {QStringLiteral("iden"), QStringLiteral("uid")},
                                         user ? user->notice_token : QString());
    // The values are filled in as text, in the same order they were signed. A missing uid gives
    // "(null)" here, as it does in the sign.
    return QStringLiteral("%1?iden=%2&uid=%3&sign=%4")
        .arg(host2() + path, textOrNull(articleIden), textOrNull(param.value(QStringLiteral("uid"))), sign);
}

// ---- Downloads -----------------------------------------------------------------------------

void KXAPIManager::registerUserDownloadedDefaults()
{
    // The default is an empty map, so lookups read empty before the first download.
    platform::UserDefaults::standardUserDefaults().registerDefaults({{kDownloadedFilesKey, QVariantMap()}});
}

QString KXAPIManager::downloadDirectory(const QString& directory)
{
    // An empty directory gives "<documents>/KXDownloaded". A given directory replaces that default
    // folder; it is not nested inside it.
    return platform::documentsDirectory() + QLatin1Char('/')
           + (directory.isEmpty() ? kDefaultDownloadFolder : directory);
}

// Files land in folder/md5(url)/fileName, so the same name downloaded from two addresses does not
// collide.
QString KXAPIManager::filePathByUrl(const QString& url, const QString& fileName, const QString& directory)
{
    // The name comes from a page: it must stay a single name in its folder.
    return platform::safeChildPath(downloadDirectory(directory) + QLatin1Char('/') + platform::md5Hex(url),
                                   fileName);
}

KXAPIManager::RequestHandle KXAPIManager::downloadFileWithOption(const QVariantMap& option, const QString& inferface,
                                                               const QString& directory, const QString& fileName,
                                                               DownloadSuccess success, DownloadFailure failure,
                                                               DownloadProgress progress)
{
    const QString folder = downloadDirectory(directory);
    checkAndCreateDirectoryFileExistsAtPath(folder);
    // Both the folder and the address's hash folder are created before the download writes into
    // them.
    checkAndCreateDirectoryFileExistsAtPath(folder + QLatin1Char('/') + platform::md5Hex(inferface));
    return downloadFileWithOptionSavedPath(option, inferface, filePathByUrl(inferface, fileName, directory),
                                           fileName, std::move(success), std::move(failure), std::move(progress));
}

KXAPIManager::RequestHandle KXAPIManager::downloadFileWithOptionSavedPath(const QVariantMap& option,
                                                                        const QString& inferface,
                                                                        const QString& savedPath, const QString&,
                                                                        DownloadSuccess success,
                                                                        DownloadFailure failure,
                                                                        DownloadProgress progress)
{
    // Called only for its side effect, loading the extra CA once.
    manager();   // the extra CA applies to downloads too
    // Any old file, folder or link at the path is removed first, so a new download never mixes
    // with an old one.
    checkAndDeleteFileExistsAtPath(savedPath);
    return platform::Downloader::download(
        inferface, option, savedPath,
        [inferface, success](const RequestHandle& request, const platform::DownloadResponse& response) {
            // The address is recorded before the caller's success runs. A failure passes straight
            // through and leaves no record, so checkFileExistedInFileHashWithFileUrl stays false.
            setFileExistedInFileHashWithFileUrl(inferface);
            if (success)
                success(request, response);
        },
        std::move(failure), std::move(progress));
}

bool KXAPIManager::checkFileExistedInFileHashWithFileUrl(const QString& url)
{
    ensureDownloadDefaults();
    const QVariantMap files = platform::UserDefaults::standardUserDefaults().dictionaryForKey(kDownloadedFilesKey);
    // The stored value equals its key, so any non-empty value means the download finished.
    return !availableStringValue(files.value(platform::md5Hex(url))).isEmpty();
}

void KXAPIManager::setFileExistedInFileHashWithFileUrl(const QString& url)
{
    ensureDownloadDefaults();
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    QVariantMap files = defaults.dictionaryForKey(kDownloadedFilesKey);
    const QString hash = platform::md5Hex(url);
    files.insert(hash, hash);
    defaults.setObject(kDownloadedFilesKey, files);
    // synchronize() writes the map through at once.
    defaults.synchronize();
}

void KXAPIManager::checkAndCreateDirectoryFileExistsAtPath(const QString& path)
{
    // mkpath creates any missing parents. A file already at the path counts as existing, so no
    // folder is created there.
    if (!QFileInfo::exists(path))
        QDir().mkpath(path);
}

void KXAPIManager::checkAndDeleteFileExistsAtPath(const QString& path)
{
    const QFileInfo info(path);
    // For a link to a folder only the link is removed, not the folder's contents. isSymLink also
    // catches a broken link, which exists() reports as absent.
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else if (info.exists() || info.isSymLink())
        QFile::remove(path);
}

bool KXAPIManager::fileExistWithUrl(const QString& url, const QString& directory)
{
    return fileExistWithFileName(url.section(QLatin1Char('/'), -1), directory);
}

bool KXAPIManager::fileExistWithFileName(const QString& fileName, const QString& directory)
{
    // Only entries directly in the folder are checked; files that downloadFileWithOption saves
    // under hash folders are not found here.
    return QDir(downloadDirectory(directory)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).contains(fileName);
}

QString KXAPIManager::filePathByUrl(const QString& url, const QString& directory)
{
    return filePathByFileName(url.section(QLatin1Char('/'), -1), directory);
}

QString KXAPIManager::filePathByFileName(const QString& fileName, const QString& directory)
{
    // Unlike the three-argument filePathByUrl, this puts the file directly in the folder, with no
    // hash folder.
    return platform::safeChildPath(downloadDirectory(directory), fileName);
}
