#pragma once

#include "server/ApiReply.h"
#include "server/ApiRequest.h"
#include "server/SignatureVerdict.h"

#include <QHash>
#include <QJsonObject>
#include <QVariantMap>
#include <functional>

namespace standin {

class StandInDatabase;

// The campus system server: paths under /ajax/, the envelope
// {"Success","ReturnObj","Msg","Code"} and the "cli" check.
class CampusApi {
public:
    using Clock = std::function<double()>;   // server time, seconds since 1970

    CampusApi(StandInDatabase& db, Clock now, int toleranceSeconds);

    bool knows(const QString& path) const;
    SignatureVerdict verify(const ApiRequest& request) const;
    // The "cli" check alone, for any path (web pages opened with "cli").
    SignatureVerdict verifyCli(const ApiRequest& request, bool signedWithoutUser = false) const;
    ApiReply handle(const ApiRequest& request, const SignatureVerdict& verdict);

    // Runs after a login whose device differs from the one of the student's
    // newest login before it, with the student's notice uid (the server then
    // tells the older device).
    using OtherDeviceLogin = std::function<void(const QString& noticeUid)>;
    void setOtherDeviceLoginHandler(OtherDeviceLogin handler) { m_otherDeviceLogin = std::move(handler); }

    static QJsonObject success(const QJsonValue& returnObj, const QString& msg = {});
    static QJsonObject failure(const QString& msg, int code = 0);

    // SMS codes: heard when one is issued (the stand-in's "text message"),
    // and the one a student may still use on a code path ("" when none).
    using CodeIssued = std::function<void(const QString& account, const QString& path, const QString& phone,
                                          const QString& code)>;
    void setCodeIssued(CodeIssued handler) { m_codeIssued = std::move(handler); }
    QString pendingCode(const QString& account, const QString& path) const;

private:
    using Handler = std::function<QJsonObject(const ApiRequest&, const QVariantMap& student)>;
    struct Operation {
        QString method;
        bool isSigned = true;
        bool signedWithoutUser = false;   // password recovery runs before login
        Handler handler;
    };
    void addOperations();
    void add(const QString& path, const QString& method, bool isSigned, Handler handler,
             bool signedWithoutUser = false);

    QVariantMap studentByUid(const QString& uid) const;
    QVariantMap studentByAccount(const QString& account) const;
    QJsonObject baseInfo(const QVariantMap& student) const;
    QJsonObject timetable(const QString& uid) const;
    bool slotTaken(const QString& uid, const QJsonObject& course) const;
    QJsonArray codeItems(const QString& category) const;
    QJsonObject saveOrUpdateStudentInfo(const ApiRequest& request, const QVariantMap& student);
    // A new code replaces the student's earlier one on the same path. A code
    // is taken (and spent) only when it and its purpose match.
    void issueCode(const QVariantMap& student, const QString& path, const QString& phone, const QString& purpose);
    QVariantMap takeCode(const QVariantMap& student, const QString& path, const QString& code,
                         const QString& purpose);

    StandInDatabase& m_db;
    Clock m_now;
    int m_tolerance;
    QHash<QString, Operation> m_operations;
    OtherDeviceLogin m_otherDeviceLogin;
    CodeIssued m_codeIssued;
};

} // namespace standin
