#include "server/HttpEndpoint.h"

#include <QHttpServerRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace standin {

namespace {

// Watches the bytes of one connection, request by request, ahead of Qt's
// server: its readyRead handler is connected first, so it sees what arrived
// before the server reads it. The server reads each request inside a socket
// transaction that it commits once the request is whole, so a socket without
// an open transaction is at the start of a request.
class RequestLimit : public QObject {
public:
    RequestLimit(QTcpSocket* socket, QObject* server) : QObject(socket), m_socket(socket), m_server(server)
    {
        connect(socket, &QIODevice::readyRead, this, &RequestLimit::check);
    }

private:
    void check()
    {
        if (m_refused) {
            m_socket->readAll();   // the rest of a refused request is dropped
            return;
        }
        if (!m_socket->isTransactionStarted()) {
            m_head.clear();
            m_headDone = false;
            m_bodyBytes = 0;
        }
        const QByteArray fresh = m_socket->peek(m_socket->bytesAvailable());
        if (!m_headDone) {
            const qsizetype searchFrom = qMax<qsizetype>(0, m_head.size() - 3);
            m_head += fresh;
            const qsizetype end = m_head.indexOf("\r\n\r\n", searchFrom);
            if (end < 0) {
                if (m_head.size() > HttpEndpoint::kMaxHeaderBytes)
                    refuse(431, "Request Header Fields Too Large");
                return;
            }
            if (end + 4 > HttpEndpoint::kMaxHeaderBytes) {
                refuse(431, "Request Header Fields Too Large");
                return;
            }
            m_headDone = true;
            m_bodyBytes = m_head.size() - (end + 4);
            if (declaredLength(m_head.left(end)) > HttpEndpoint::kMaxBodyBytes) {
                refuse(413, "Payload Too Large");
                return;
            }
            m_head.clear();
        } else {
            m_bodyBytes += fresh.size();
        }
        // Also catches a chunked body, and one longer than it said.
        if (m_bodyBytes > HttpEndpoint::kMaxBodyBytes)
            refuse(413, "Payload Too Large");
    }

    static qint64 declaredLength(const QByteArray& head)
    {
        qint64 length = 0;
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0 || line.left(colon).trimmed().toLower() != "content-length")
                continue;
            bool ok = false;
            const qint64 value = line.mid(colon + 1).trimmed().toLongLong(&ok);
            // A length that is no number, or too long to be one, counts as too large.
            length = qMax(length, ok && value >= 0 ? value : HttpEndpoint::kMaxBodyBytes + 1);
        }
        return length;
    }

    void refuse(int status, const QByteArray& text)
    {
        m_refused = true;
        // Qt's server hears nothing more of this connection; what it holds of
        // the request is dropped.
        disconnect(m_socket, &QIODevice::readyRead, m_server, nullptr);
        if (m_socket->isTransactionStarted())
            m_socket->rollbackTransaction();
        m_socket->readAll();
        ApiReply reply = ApiReply::text(status, text);
        reply.headers.append(qMakePair(QByteArray("Connection"), QByteArray("close")));
        HttpEndpoint::writeReply(m_socket, reply);
        // Closing at once, while the client is still sending, would reset the
        // connection before it reads the answer: the rest is read and dropped
        // until the client closes, for a few seconds at most.
        QPointer<QTcpSocket> socket(m_socket);
        QTimer::singleShot(5000, m_socket, [socket] {
            if (socket)
                socket->abort();
        });
    }

    QTcpSocket* m_socket;
    QObject* m_server;
    QByteArray m_head;
    bool m_headDone = false;
    bool m_refused = false;
    qint64 m_bodyBytes = 0;
};

// A listener that puts the limit on every connection before Qt's server
// takes it.
template <class Server>
class LimitedServer : public Server {
public:
    explicit LimitedServer(QObject* httpServer) : Server(httpServer), m_httpServer(httpServer) {}

    QTcpSocket* nextPendingConnection() override
    {
        QTcpSocket* socket = Server::nextPendingConnection();
        if (socket)
            new RequestLimit(socket, m_httpServer);
        return socket;
    }

private:
    QObject* m_httpServer;
};

} // namespace

HttpEndpoint::HttpEndpoint(Handler handler, QObject* parent)
    : QAbstractHttpServer(parent), m_handler(std::move(handler))
{
}

void HttpEndpoint::sslSetup(const QSslCertificate& certificate, const QSslKey& privateKey)
{
    m_tls = true;
    m_sslConfiguration = QSslConfiguration::defaultConfiguration();
    m_sslConfiguration.setLocalCertificate(certificate);
    m_sslConfiguration.setPrivateKey(privateKey);
}

quint16 HttpEndpoint::listen(const QHostAddress& address, quint16 port)
{
    QTcpServer* server = nullptr;
    if (m_tls) {
        auto* sslServer = new LimitedServer<QSslServer>(this);
        sslServer->setSslConfiguration(m_sslConfiguration);
        server = sslServer;
    } else {
        server = new LimitedServer<QTcpServer>(this);
    }
    if (!server->listen(address, port)) {
        delete server;
        return 0;
    }
    bind(server);
    return server->serverPort();
}

bool HttpEndpoint::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    m_handler(request, socket);
    return true;
}

void HttpEndpoint::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    writeReply(socket, ApiReply::text(404, "Not Found"));
}

static QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

void HttpEndpoint::writeReply(QTcpSocket* socket, const ApiReply& reply)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
        + reasonPhrase(reply.status) + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& h : reply.headers)
        head += h.first + ": " + h.second + "\r\n";
    if (reply.delivery == ApiReply::Delivery::NoLength)
        head += "Connection: close\r\n";
    else
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "\r\n";

    if (reply.delivery == ApiReply::Delivery::Normal) {
        socket->write(head + reply.body);
        return;
    }
    if (reply.delivery == ApiReply::Delivery::NoLength) {
        socket->write(head + reply.body);
        socket->disconnectFromHost();
        return;
    }
    // Slow: 20 pieces, one every 100 ms.
    socket->write(head);
    const int pieces = 20;
    const qsizetype step = (reply.body.size() + pieces - 1) / pieces;
    QPointer<QTcpSocket> guard(socket);
    for (int i = 0; i < pieces; ++i) {
        const QByteArray piece = reply.body.mid(i * step, step);
        QTimer::singleShot((i + 1) * 100, socket, [guard, piece] {
            if (guard && guard->state() == QAbstractSocket::ConnectedState)
                guard->write(piece);
        });
    }
}

} // namespace standin
