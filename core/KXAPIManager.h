#pragma once

#include "platform/net/Downloader.h"
#include "platform/net/RequestError.h"
#include "platform/net/RequestHandle.h"
#include "platform/net/RequestManager.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// The app's server client: one class function per operation of the campus
// system server (host 1) and the notice server (host 2), plus signing, the
// reply hook, the server-time refresh and file downloads. No instances.
//
// Every completion gets (error, reply, fromCache = false, request) on the main
// thread, at most once. A campus reply is read through "Success", "ReturnObj",
// "Msg", "Code"; a notice reply through "success", "data", "error".
class KXAPIManager {
public:
    using Completion = platform::Completion;
    using RequestHandle = platform::RequestHandle;
    using RequestError = platform::RequestError;

    KXAPIManager() = delete;

    // ---- Transport --------------------------------------------------------
    static RequestHandle HTTPRequestWithMethodIsPost(bool isPost, const QString& urlString,
                                                     const QVariantMap& param, Completion completion);
    static RequestHandle BaseHTTPRequestWithMethodIsPost(bool isPost, bool startImmediately,
                                                         const QString& urlString,
                                                         const QVariantMap& param, Completion completion);
    // Installs the reply hook (once per process) and gives the record that lets
    // the hook send this signed request again; the signed path attaches it to
    // the request it sends.
    static QVariantMap initialConfigurationWithMethodIsPost(bool isPost, const QString& urlString,
                                                            const QVariantMap& param);
    // For a failed notice reply: "Code" 100 or "error" "签名错误" logs out (YES).
    static bool checkIfsignErrorLogoutWithResult(const QVariant& result);
    static bool checkIfsignErrorLogout(const QVariant& value);
    // The reply hook installed above, judging every later reply of either
    // server: false when it took the reply over (a resend, or its end). A
    // reply to a request made under a login that has ended (a sign-out, also
    // when the same student has logged in again) reaches its caller as
    // RequestError::accountChanged() (with the reply, when one came), with
    // toasts and overlays held back, and signs nobody out. A request made
    // while nobody is logged in belongs to no login, unless it is signed.
    static bool judgeReply(const RequestHandle& request, const RequestError& error, const QVariant& reply,
                           Completion& completion);

    // ---- Signing and server time -----------------------------------------
    // Adds "cli" and sends; first asks the server's time when the offset is not
    // above 0.1 s (then the result is a null handle).
    static RequestHandle HTTPRequestByCLIWithMethodIsPost(bool isPost, const QString& urlString,
                                                          const QVariantMap& param, Completion completion);
    static RequestHandle apiGetTimestampStartImmediately(bool startImmediately, Completion completion);
    static RequestHandle refreshCurrentNetworkTimestampStartImmediately(bool startImmediately);

    // ---- Campus system server: unsigned ----------------------------------
    static RequestHandle apiUserLonginWithLoginName(const QString& loginName, const QString& password,
                                                    Completion completion);
    static RequestHandle apiGetMobileVersionCompletionHandler(Completion completion);
    static RequestHandle apiAjaxSystemGetStartPagePicCompletionHandler(Completion completion);
    static RequestHandle apiGetCodeItemByCodeCategoryName(const QString& name, Completion completion);
    static RequestHandle apiGetPlaceListWithCode(const QVariant& code, const QVariant& level,
                                                 Completion completion);

    // ---- Campus system server: signed (POST) ------------------------------
    static RequestHandle apiAjaxSystemJudgeConnWithLoginName(const QString& loginName, Completion completion);
    static RequestHandle apiGetStudentSimpleInfoCompletionHandler(Completion completion);
    static RequestHandle apiGetStudentBaseInfoCompletionHandler(Completion completion);
    static RequestHandle apiSaveOrUpdateStudentBaseInfoWithFormEntry(const QVariantMap& formEntry,
                                                                     Completion completion);
    static RequestHandle apiGetBindAccountInfoCompletionHandler(Completion completion);
    static RequestHandle apiBindAccountWithFormEntry(const QVariantMap& formEntry, Completion completion);
    static RequestHandle apiGetKeltoAppMenuInfoCompletionHandler(Completion completion);
    static RequestHandle apiChangePasswordWithFormEntry(const QVariantMap& formEntry, Completion completion);
    static RequestHandle apiAjaxAjaxSystemGetStudentInfoByLevel(qint64 level, Completion completion);
    static RequestHandle apiUploadAvatarWithFormEntry(const QVariantMap& formEntry, Completion completion);
    static RequestHandle apiAjaxSystemCheckBindTelCompletionHandler(Completion completion);
    // A null text leaves its parameter out.
    static RequestHandle apiAjaxSystemBindTelSendCodeWithBindTelephone(const QString& bindTelephone,
                                                                      const QString& bindType,
                                                                      Completion completion);
    static RequestHandle apiAjaxSystemBindTelCheckCodeWithBindCode(const QString& bindCode, bool isForRevoke,
                                                                  Completion completion);
    static RequestHandle apiAjaxSystemForgetPwCheckAcountWithAcount(const QString& acount, Completion completion);
    static RequestHandle apiAjaxSystemForgetPwSendCodeWithAcount(const QString& acount, Completion completion);
    static RequestHandle apiAjaxSystemForgetPwCheckCodeWithAcount(const QString& acount, const QString& code,
                                                                 const QString& newPassword,
                                                                 Completion completion);
    static RequestHandle apiAjaxKbglGetKbinfoCompletionHandler(Completion completion);
    static RequestHandle apiAjaxKbglGetOtherCourseWithFormEntry(const QVariantMap& formEntry, Completion completion);
    static RequestHandle apiAjaxKbglAddCourseWithFormEntry(const QVariantMap& formEntry, Completion completion);
    static RequestHandle apiAjaxKbglRemoveCourseWithId(const QVariant& courseId, Completion completion);
    static RequestHandle apiAjaxKbglSetCourseRemarkWithFormEntry(const QVariantMap& formEntry, Completion completion);
    static RequestHandle apiAjaxKbglGetSwitchNotifyCompletionHandler(Completion completion);
    static RequestHandle apiAjaxKbglSetSwitchNotifyWithIsClose(bool isClose, Completion completion);

    // ---- Notice server (uid + sign) ----------------------------------------
    static RequestHandle apiGetNoticeGroupCompletionHandler(Completion completion);
    static RequestHandle apiGetNoticeListWithFromId(const QVariant& fromId, qint64 page, Completion completion);
    static RequestHandle apiSetNoticeGroup2topWithFromId(const QVariant& fromId, bool isTop, Completion completion);
    static RequestHandle apiSetNoticeBindImeiWithRegistrationId(const QString& registrationId, Completion completion);
    static RequestHandle apiUserNoticeSearchWithkeyword(const QString& keyword, Completion completion);
    static RequestHandle apiUserNoticeSearchListWithFromId(const QVariant& fromId, const QVariant& mnids,
                                                           Completion completion);
    static RequestHandle apiFeedbackListWithPage(qint64 page, Completion completion);
    static RequestHandle apiFeedbackNewWithParam(const QVariantMap& param, Completion completion);
    static RequestHandle apiFeedbackQiniuTokenCompletionHandler(Completion completion);
    static RequestHandle apiOpenMyapplistCompletionHandler(Completion completion);
    static RequestHandle apiOpenApplistCompletionHandler(Completion completion);
    static RequestHandle apiOpenAddmyappWithAppId(const QVariant& appId, Completion completion);
    static RequestHandle apiOpenDelmyappWithAppId(const QVariant& appId, Completion completion);
    static RequestHandle apiOpenAppRegisterWithAppParam(const QVariant& appParam, Completion completion);
    // The signed article page address; nothing is sent.
    static QString apiGetUrlStringForNoticeArtucleWithArticleIden(const QVariant& articleIden);

    // The notice "sign": SHA-1 hex of path?k=v&...&secrect=<notice_token>, keys
    // in ascending byte order, values as plain text, "(null)" when missing.
    static QString noticeSignature(const QString& path, const QVariantMap& params, const QStringList& keys,
                                   const QString& noticeToken);

    // ---- Downloads ----------------------------------------------------------
    using DownloadSuccess = platform::Downloader::Success;
    using DownloadFailure = platform::Downloader::Failure;
    using DownloadProgress = platform::Downloader::Progress;

    // Into Documents/<directory or "KXDownloaded">/<md5 of url>/<fileName>;
    // the file name is reduced to a safe single name.
    static RequestHandle downloadFileWithOption(const QVariantMap& option, const QString& inferface,
                                                const QString& directory, const QString& fileName,
                                                DownloadSuccess success, DownloadFailure failure,
                                                DownloadProgress progress);
    // The same into a full path (fileName is not used).
    static RequestHandle downloadFileWithOptionSavedPath(const QVariantMap& option, const QString& inferface,
                                                         const QString& savedPath, const QString& fileName,
                                                         DownloadSuccess success, DownloadFailure failure,
                                                         DownloadProgress progress);
    static QString filePathByUrl(const QString& url, const QString& fileName, const QString& directory);
    static bool checkFileExistedInFileHashWithFileUrl(const QString& url);
    static void setFileExistedInFileHashWithFileUrl(const QString& url);
    static void checkAndCreateDirectoryFileExistsAtPath(const QString& path);
    static void checkAndDeleteFileExistsAtPath(const QString& path);
    static void registerUserDownloadedDefaults();
    static bool fileExistWithUrl(const QString& url, const QString& directory);
    static bool fileExistWithFileName(const QString& fileName, const QString& directory);
    static QString filePathByUrl(const QString& url, const QString& directory);
    static QString filePathByFileName(const QString& fileName, const QString& directory);

private:
    static platform::RequestManager& manager();
    static RequestHandle sendSigned(bool isPost, const QString& urlString, const QVariantMap& param,
                                    Completion completion, int resendCount);
    static RequestHandle sendWithCli(bool isPost, const QString& urlString, const QVariantMap& param,
                                     const QString& pathToSign, Completion completion,
                                     const QVariantMap& resendRecord);
    static void forcedLogout();
    static RequestHandle campusRequest(bool isPost, const QString& path, const QVariantMap& param,
                                       Completion completion);
    static RequestHandle campusSigned(const QString& path, const QVariantMap& param, Completion completion);
    static RequestHandle noticeRequest(bool isPost, const QString& path, QVariantMap param,
                                       const QStringList& signKeys, Completion completion);
    static QString downloadDirectory(const QString& directory);
};
