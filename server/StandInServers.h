#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrlQuery>
#include <QVariantMap>
#include <memory>

// The stand-in campus system server (host 1) and notice server (host 2):
// real HTTP on 127.0.0.1, data in SQLite seeded from fixtures, signatures
// verified against the tokens they issued. Runs in-process for tests and as
// the campus-server binary for the demo.
namespace standin {

// A reply that a test puts in front of the next request(s) to a path.
struct ScriptedReply {
    enum class Kind {
        CampusCode,      // campus envelope {"Success":false,"Code":code,"Msg":message}
        NoticeError,     // notice envelope {"success":false,"error":message} (e.g. "签名错误")
        HttpStatus,      // bare HTTP status (e.g. 500) with a short text body
        RawBody,         // status 200 with this body as it is (e.g. not JSON)
        Delay,           // the normal reply, after delayMs
        WithoutField     // the normal JSON reply without the member at the dotted path in message
                         // (e.g. "data.admin.icon")
    };
    Kind kind = Kind::CampusCode;
    int code = 0;             // Code for CampusCode, HTTP status for HttpStatus
    QString message;          // Msg / error text
    QByteArray body;          // RawBody
    int delayMs = 0;          // Delay (also applies to the other kinds when set)
    bool codeAsText = false;  // CampusCode: send "Code" as numeric text ("300")
};

// What the server saw: one entry per request received.
struct RecordedRequest {
    QString host;             // "campus" or "notice" (or "static", "foreign")
    QString method;           // "GET" / "POST"
    QString path;
    QUrlQuery query;          // GET query or POST form body, decoded
    bool signatureRequired = false;   // the operation is signed ("cli" or notice "sign")
    bool signatureAccepted = false;   // signed and verified
    QString rejection;        // why a signature was refused, "" when accepted or unsigned
};

struct ServerOptions {
    quint16 campusPort = 0;   // 0: a free port
    quint16 noticePort = 0;
    bool tls = false;         // serve HTTPS with the test certificate
    // With tls: a certificate for another host name ("campus.example.invalid"),
    // from a CA of its own (wrongHostCaCertificatePath()).
    bool wrongHostCertificate = false;
    QString databasePath;     // "" : an in-memory database seeded at start
    // A third origin that is none of the app's hosts and serves only the
    // shipped pages, to show that the bridge ignores foreign pages.
    bool foreignOrigin = false;
    quint16 foreignPort = 0;  // 0: a free port
    int timestampToleranceSeconds = 300;
    // The timetable's term starts on this Monday instead of the fixtures'
    // date (the demo lays it around today, so that one week is current).
    QDate termStart;
    // Every answer to these paths is held this many milliseconds (the demo
    // shows a reply that lands after its student has gone).
    QMap<QString, int> holdMs;
};

class StandInServers : public QObject {
    Q_OBJECT
public:
    explicit StandInServers(QObject* parent = nullptr);
    ~StandInServers() override;

    bool start(const ServerOptions& options = {});
    QString campusBaseUrl() const;   // e.g. "http://127.0.0.1:18080", no trailing "/"
    QString noticeBaseUrl() const;
    QString foreignBaseUrl() const;  // "" without a foreign origin

    // The demo student, who can log in.
    static QString demoLoginName();
    static QString demoPassword();

    // Test control.
    void scriptNextReplies(const QString& path, const QList<ScriptedReply>& replies);
    QList<RecordedRequest> requests() const;
    void clearRequests();
    // The server's clock runs this many seconds ahead of the machine's.
    void setClockOffsetSeconds(double seconds);
    // The SMS code a student (login name) may still use, issued by the code
    // request at `path` ("/ajax/AjaxSystem/ForgetPwSendCode" or
    // "/ajax/AjaxSystem/BindTelSendCode"); "" when none is pending.
    QString smsCode(const QString& student, const QString& path) const;

    // Push service (notice host, /push/...). Posting a notice for a student
    // (login name or notice uid) adds it and pushes a custom message to the
    // student's alias; returns the registrations reached, -1 when the student
    // is unknown. A new sender gets a group named `fromName`. A login from
    // another device pushes "action:logout" to the student's alias.
    int postNoticeForStudent(const QString& student, const QString& fromId, const QString& text,
                             const QString& fromName = QString());
    QString pushAliasOf(const QString& registrationId) const;
    int pushBadgeOf(const QString& registrationId) const;
    void setPushPollSeconds(double seconds);

    // The Monday that starts the demo's term so that `now` falls in its third
    // week, counted in the zone of the term's dates (+08:00).
    static QDate termStartAround(const QDateTime& now);

    // The folder of fixtures, pages, images and TLS files.
    static QString dataDir();

    // Paths of the test CA and certificate (for TLS tests).
    static QString testCaCertificatePath();
    static QString wrongHostCaCertificatePath();

    // The body every file under /files/download/ serves, whatever its delivery.
    static QByteArray sampleDownloadBody();

signals:
    // The stand-in's text message: a code request issued `code` for the
    // student (login name), to be typed into the app.
    void smsCodeIssued(const QString& student, const QString& path, const QString& phone, const QString& code);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace standin
