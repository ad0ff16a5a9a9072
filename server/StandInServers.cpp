/*
 * Runs local campus and notice HTTP(S) endpoints, and optionally a foreign-origin one, over one
 * SQLite store seeded from the data directory's fixtures. start builds the store, the API objects
 * that share a clock read through Private, and the endpoints. Each endpoint callback routes a
 * request through handle: signature check, request record, any queued scripted reply for the path,
 * the normal API or static-page answer, placeholder filling and an optional delayed write. The
 * public setters and queries act on the same Private state, so tests can steer replies, the clock
 * and push while the servers run.
 */
#include "server/StandInServers.h"

#include <QJsonObject>

#include "server/ApiRequest.h"
#include "server/CampusApi.h"
#include "server/HttpEndpoint.h"
#include "server/NoticeApi.h"
#include "server/PushApi.h"
#include "server/StandInDatabase.h"
#include "server/StaticContent.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <functional>
#include <optional>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTimeZone>

namespace standin {

namespace {

const QString kDataDir = QStringLiteral(CAMPUS_SERVER_DATA_DIR);

QString methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    default: return QStringLiteral("OTHER");
    }
}

} // namespace

// Holds everything the servers share; the endpoint callbacks and the API clock keep a raw pointer
// to it, which stays valid because d lives as long as StandInServers.
struct StandInServers::Private {
    enum class Host { Campus, Notice };

    StandInServers* q = nullptr;
    ServerOptions options;
    // Seconds added to the real clock; every API reads time through now, so a change takes effect
    // on the next request.
    double clockOffset = 0;
    std::unique_ptr<StandInDatabase> db;
    std::unique_ptr<CampusApi> campusApi;
    std::unique_ptr<NoticeApi> noticeApi;
    std::unique_ptr<PushApi> pushApi;
    std::unique_ptr<StaticContent> files;
    HttpEndpoint* campus = nullptr;
    HttpEndpoint* notice = nullptr;
    HttpEndpoint* foreign = nullptr;
    QString campusBase;
    QString noticeBase;
    QString foreignBase;
    // Per path, a queue of replies consumed one per request ahead of the normal handling.
    QHash<QString, QList<ScriptedReply>> scripts;
    // Every handled request in arrival order, trimmed to the latest 5000 by handle.
    QList<RecordedRequest> records;

    double now() const { return QDateTime::currentMSecsSinceEpoch() / 1000.0 + clockOffset; }
    void handle(Host host, const QHttpServerRequest& request, QTcpSocket* socket);
    void handleForeign(const QHttpServerRequest& request, QTcpSocket* socket);
    void fillInBases(ApiReply& reply) const;
    static ApiReply withoutField(const ApiReply& reply, const QString& path);
    ApiReply scripted(const ScriptedReply& script, bool campusEnvelope) const;
    QString listen(HttpEndpoint* endpoint, quint16 port);
};

StandInServers::StandInServers(QObject* parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->q = this;
}

// The body runs before member d is destroyed, and the QObject base deletes child endpoints only
// after that, which is why the endpoints are deleted by hand here.
StandInServers::~StandInServers()
{
    // The endpoints go first so that no request reaches a destroyed store.
    delete d->campus;
    delete d->notice;
    delete d->foreign;
    // The other-device handler set in start checks pushApi for null because it is reset here while
    // campusApi still exists.
    d->pushApi.reset();
}

QString StandInServers::demoLoginName() { return QStringLiteral("20260001"); }
QString StandInServers::demoPassword() { return QStringLiteral("campus123"); }

QString StandInServers::dataDir()
{
    return kDataDir;
}

QString StandInServers::testCaCertificatePath()
{
    return kDataDir + QStringLiteral("/tls/ca.pem");
}

QString StandInServers::wrongHostCaCertificatePath()
{
    return kDataDir + QStringLiteral("/tls/wrong-host-ca.pem");
}

QByteArray StandInServers::sampleDownloadBody()
{
    return StaticContent::downloadBody();
}

// Returns the base URL, or an empty string when a certificate or key is missing or unreadable or
// the endpoint does not listen; start treats empty as failure.
QString StandInServers::Private::listen(HttpEndpoint* endpoint, quint16 port)
{
    if (options.tls) {
        // With TLS, wrongHostCertificate swaps the server.pem and server.key pair for
        // wrong-host.pem and wrong-host.key.
        const QString name = options.wrongHostCertificate ? QStringLiteral("wrong-host") : QStringLiteral("server");
        QFile certFile(kDataDir + QStringLiteral("/tls/%1.pem").arg(name));
        QFile keyFile(kDataDir + QStringLiteral("/tls/%1.key").arg(name));
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
            return {};
        const QSslCertificate cert(&certFile, QSsl::Pem);
        const QSslKey key(&keyFile, QSsl::Rsa, QSsl::Pem);
        if (cert.isNull() || key.isNull())
            return {};
        endpoint->sslSetup(cert, key);
    }
    // Binds to loopback only; the URL uses the port read back from the first listening server
    // rather than the one asked for.
    endpoint->listen(QHostAddress::LocalHost, port);
    const auto servers = endpoint->servers();
    if (servers.isEmpty() || !servers.first()->isListening())
        return {};
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(options.tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(servers.first()->serverPort());
}

bool StandInServers::start(const ServerOptions& options)
{
    // A second start is refused once the campus endpoint exists, which is also the case when an
    // earlier start failed after creating it.
    if (d->campus)
        return false;
    d->options = options;
    d->db = std::make_unique<StandInDatabase>();
    if (!d->db->open(options.databasePath, kDataDir + QStringLiteral("/fixtures.json")))
        return false;
    // A valid termStart overrides only the stored term_start, keeping weeks.
    if (options.termStart.isValid()) {
        QJsonObject term = d->db->document(QStringLiteral("term")).toObject();
        term.insert(QStringLiteral("term_start"), options.termStart.toString(Qt::ISODate));
        d->db->setDocument(QStringLiteral("term"), term);
    }
    // The APIs get a clock that reads Private::now, so setClockOffsetSeconds moves their time too.
    auto clock = [p = d.get()] { return p->now(); };
    d->campusApi = std::make_unique<CampusApi>(*d->db, clock, options.timestampToleranceSeconds);
    d->campusApi->setCodeIssued([this](const QString& student, const QString& path, const QString& phone,
                                       const QString& code) { emit smsCodeIssued(student, path, phone, code); });
    d->noticeApi = std::make_unique<NoticeApi>(*d->db, clock);
    d->pushApi = std::make_unique<PushApi>(*d->db, clock);
    // The device of the older login hears that it has been replaced.
    d->campusApi->setOtherDeviceLoginHandler([p = d.get()](const QString& noticeUid) {
        if (p->pushApi)
            p->pushApi->pushLogoutToStudent(noticeUid);
    });
    d->files = std::make_unique<StaticContent>(*d->db);

    // Callbacks capture the Private pointer, not this, and route each request by host.
    Private* p = d.get();
    d->campus = new HttpEndpoint(
        [p](const QHttpServerRequest& r, QTcpSocket* s) { p->handle(Private::Host::Campus, r, s); }, this);
    d->notice = new HttpEndpoint(
        [p](const QHttpServerRequest& r, QTcpSocket* s) { p->handle(Private::Host::Notice, r, s); }, this);
    d->campusBase = d->listen(d->campus, options.campusPort);
    d->noticeBase = d->listen(d->notice, options.noticePort);
    // The foreign endpoint is made only on request, and if it fails to listen, start fails even
    // when the other two listen.
    if (options.foreignOrigin) {
        d->foreign = new HttpEndpoint(
            [p](const QHttpServerRequest& r, QTcpSocket* s) { p->handleForeign(r, s); }, this);
        d->foreignBase = d->listen(d->foreign, options.foreignPort);
        if (d->foreignBase.isEmpty())
            return false;
    }
    return !d->campusBase.isEmpty() && !d->noticeBase.isEmpty();
}

QDate StandInServers::termStartAround(const QDateTime& now)
{
    // Takes the date in UTC+8, goes back to that week's Monday (dayOfWeek 1) and then two more
    // weeks: a Wednesday, dayOfWeek 3, gives addDays(-16), so now falls in the term's third week.
    const QDate today = now.toTimeZone(QTimeZone(8 * 3600)).date();
    return today.addDays(1 - today.dayOfWeek() - 14);
}

QString StandInServers::campusBaseUrl() const { return d->campusBase; }
QString StandInServers::noticeBaseUrl() const { return d->noticeBase; }
QString StandInServers::foreignBaseUrl() const { return d->foreignBase; }

void StandInServers::scriptNextReplies(const QString& path, const QList<ScriptedReply>& replies)
{
    // Appends, so replies already queued for the path are used first.
    d->scripts[path].append(replies);
}

QList<RecordedRequest> StandInServers::requests() const { return d->records; }
void StandInServers::clearRequests() { d->records.clear(); }
void StandInServers::setClockOffsetSeconds(double seconds) { d->clockOffset = seconds; }

QString StandInServers::smsCode(const QString& student, const QString& path) const
{
    // Before start the APIs do not exist, so this and the following queries return empty text, -1
    // or 0.
    return d->campusApi ? d->campusApi->pendingCode(student, path) : QString();
}

int StandInServers::postNoticeForStudent(const QString& student, const QString& fromId, const QString& text,
                                         const QString& fromName)
{
    return d->pushApi ? d->pushApi->postNoticeForStudent(student, fromId, text, fromName) : -1;
}

QString StandInServers::pushAliasOf(const QString& registrationId) const
{
    return d->pushApi ? d->pushApi->aliasOf(registrationId) : QString();
}

int StandInServers::pushBadgeOf(const QString& registrationId) const
{
    return d->pushApi ? d->pushApi->badgeOf(registrationId) : 0;
}

void StandInServers::setPushPollSeconds(double seconds)
{
    if (d->pushApi)
        d->pushApi->setPollSeconds(seconds);
}

ApiReply StandInServers::Private::scripted(const ScriptedReply& script, bool campusEnvelope) const
{
    // Only kinds that produce a reply are built here; Delay and WithoutField change how handle
    // treats the normal reply and give an empty ApiReply.
    switch (script.kind) {
    case ScriptedReply::Kind::CampusCode: {
        QJsonObject o = CampusApi::failure(script.message, script.code);
        // codeAsText sends Code as text, for example "5" instead of 5.
        if (script.codeAsText)
            o["Code"] = QString::number(script.code);
        return ApiReply::json(o);
    }
    case ScriptedReply::Kind::NoticeError:
        return ApiReply::json(NoticeApi::failure(script.message));
    case ScriptedReply::Kind::HttpStatus:
        // A code of 0 or less becomes 500, and an empty message becomes the body "Server Error".
        return ApiReply::text(script.code > 0 ? script.code : 500,
                              script.message.isEmpty() ? QByteArray("Server Error") : script.message.toUtf8());
    case ScriptedReply::Kind::RawBody:
        return ApiReply::text(200, script.body, "text/html; charset=utf-8");
    case ScriptedReply::Kind::Delay:
    case ScriptedReply::Kind::WithoutField:
        break;
    }
    Q_UNUSED(campusEnvelope);
    return {};
}

void StandInServers::Private::handle(Host host, const QHttpServerRequest& request, QTcpSocket* socket)
{
    ApiRequest api;
    api.method = methodName(request.method());
    api.path = request.url().path();
    // POST takes its parameters from the form body and any other method from the query string; for
    // an upload they are replaced from the multipart parts below.
    api.params = api.method == QLatin1String("POST")
        ? ApiRequest::decodeForm(request.body())
        : ApiRequest::decodeForm(request.url().query(QUrl::FullyEncoded).toUtf8());

    // Push paths skip signature checks, scripts and holds; the record carries no verdict, and the
    // socket is handed to pushApi before returning.
    if (host == Host::Notice && PushApi::knows(api.path)) {
        RecordedRequest record;
        record.host = QStringLiteral("notice");
        record.method = api.method;
        record.path = api.path;
        record.query = api.toQuery();
        records.append(record);
        pushApi->handle(api, socket);
        return;
    }

    // The object store's upload: multipart, and checked by its token.
    std::optional<QList<ApiRequest::Part>> upload;
    if (host == Host::Notice && NoticeApi::isUploadPath(api.path) && api.method == QLatin1String("POST")) {
        upload = ApiRequest::decodeMultipart(request.body(), request.value("Content-Type"));
        api.params.clear();
        // Only parts without a file name become parameters; the file part is looked up again when
        // the upload is handled.
        for (const ApiRequest::Part& part : *upload)
            if (part.fileName.isNull())
                api.params.append({part.name, QString::fromUtf8(part.data)});
    }

    const bool isStatic = !upload && files->knows(api.path);
    // Uploads, and static pages without cli, keep the default verdict, with required false.
    SignatureVerdict verdict;
    // An upload carries the store's token instead, checked below.
    if (!upload && !isStatic)
        verdict = host == Host::Campus ? campusApi->verify(api) : noticeApi->verify(api);
    else if (!upload && !api.value(QStringLiteral("cli")).isEmpty())
        // A page opened with "cli" gets the verdict the campus system would give.
        verdict = campusApi->verifyCli(api);

    RecordedRequest record;
    record.host = isStatic ? QStringLiteral("static")
                           : host == Host::Campus ? QStringLiteral("campus") : QStringLiteral("notice");
    record.method = api.method;
    record.path = api.path;
    record.query = api.toQuery();
    record.signatureRequired = verdict.required;
    // accepted counts only where a signature was required, so an unsigned operation never records
    // an accepted signature.
    record.signatureAccepted = verdict.required && verdict.accepted;
    record.rejection = verdict.rejection;
    records.append(record);
    // A long demo run keeps only the recent past.
    if (records.size() > 5000)
        records.remove(0, records.size() - 5000);

    ApiReply reply;
    int delayMs = 0;
    bool normal = true;
    QString leaveOut;
    auto script = scripts.find(api.path);
    // One scripted entry is taken per request, and the queue is erased once empty so that the path
    // returns to normal handling.
    if (script != scripts.end() && !script->isEmpty()) {
        const ScriptedReply next = script->takeFirst();
        if (script->isEmpty())
            scripts.erase(script);
        delayMs = next.delayMs;
        // WithoutField still lets the normal reply be built and then strips the named field; Delay
        // only sets the delay; every other kind replaces the reply.
        if (next.kind == ScriptedReply::Kind::WithoutField)
            leaveOut = next.message;
        else if (next.kind != ScriptedReply::Kind::Delay) {
            reply = scripted(next, host == Host::Campus);
            normal = false;
        }
    }
    if (normal) {
        if (upload) {
            QByteArray file;
            for (const ApiRequest::Part& part : *upload)
                if (part.name == QLatin1String("file"))
                    file = part.data;
            reply = noticeApi->handleUpload(api.value(QStringLiteral("token")), file);
        } else if (isStatic) {
            reply = files->handle(api.path);
            // A page opened with "cli" says whether it verified: in Chinese to
            // the student, with the verdict and its reason as attributes.
            if (verdict.required && reply.contentType.startsWith("text/html")) {
                const QString paragraph =
                    verdict.accepted
                        ? QStringLiteral("<p id=\"cli-verdict\" data-verdict=\"accepted\">身份已验证</p>")
                        : QStringLiteral("<p id=\"cli-verdict\" data-verdict=\"rejected\" data-reason=\"%1\">"
                                         "身份验证未通过</p>").arg(verdict.rejection.toHtmlEscaped());
                reply.body.replace("</body>", paragraph.toUtf8() + "</body>");
            }
        }
        else
            reply = host == Host::Campus ? campusApi->handle(api, verdict) : noticeApi->handle(api, verdict);
    }
    // A configured hold for the path and a scripted delay do not add up; the longer one wins.
    delayMs = qMax(delayMs, options.holdMs.value(api.path));
    // Fields are stripped before placeholders are filled, and both steps apply to scripted replies
    // too.
    if (!leaveOut.isEmpty())
        reply = withoutField(reply, leaveOut);
    fillInBases(reply);

    if (delayMs <= 0) {
        HttpEndpoint::writeReply(socket, reply);
        return;
    }
    // The reply is copied into the timer and written only if the socket still exists when it
    // fires; the timer's context is q, so it is dropped along with the servers.
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(delayMs, q, [guard, reply] {
        if (guard)
            HttpEndpoint::writeReply(guard, reply);
    });
}

ApiReply StandInServers::Private::withoutField(const ApiReply& reply, const QString& path)
{
    // Example: path "Data.Name" on {"Data":{"Name":1,"Id":2}} gives {"Data":{"Id":2}}; a body that
    // is not a JSON object comes back unchanged.
    QJsonDocument doc = QJsonDocument::fromJson(reply.body);
    if (!doc.isObject())
        return reply;
    const QStringList keys = path.split(QLatin1Char('.'));
    // Down to the member's object, then back up with the member left out.
    std::function<QJsonObject(QJsonObject, int)> drop = [&](QJsonObject object, int depth) {
        if (depth == keys.size() - 1) {
            object.remove(keys.at(depth));
            return object;
        }
        const QJsonValue inner = object.value(keys.at(depth));
        // An intermediate member that is missing or not an object stops the descent and leaves the
        // object as it was, though the body is still rewritten in compact form.
        if (inner.isObject())
            object.insert(keys.at(depth), drop(inner.toObject(), depth + 1));
        return object;
    };
    ApiReply out = reply;
    out.body = QJsonDocument(drop(doc.object(), 0)).toJson(QJsonDocument::Compact);
    return out;
}

void StandInServers::Private::fillInBases(ApiReply& reply) const
{
    // Only JSON and HTML bodies have their placeholders replaced; any other content type is sent
    // byte for byte.
    if (!reply.contentType.startsWith("application/json") && !reply.contentType.startsWith("text/html"))
        return;
    reply.body.replace("{campus}", campusBase.toUtf8());
    reply.body.replace("{notice}", noticeBase.toUtf8());
    // Without the foreign origin its addresses still lead nowhere off this
    // machine: to a closed loopback port.
    reply.body.replace("{foreign}", foreignBase.isEmpty() ? QByteArrayLiteral("http://127.0.0.1:9") : foreignBase.toUtf8());
}

// The same pages as the app's hosts, and nothing else.
void StandInServers::Private::handleForeign(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // Foreign requests are recorded with host, method and path only, and are not checked, scripted
    // or held.
    RecordedRequest record;
    record.host = QStringLiteral("foreign");
    record.method = methodName(request.method());
    record.path = request.url().path();
    records.append(record);
    ApiReply reply = StaticContent::shippedPageReply(record.path);
    fillInBases(reply);
    HttpEndpoint::writeReply(socket, reply);
}

} // namespace standin
