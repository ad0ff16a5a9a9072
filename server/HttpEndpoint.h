#pragma once

#include "server/ApiReply.h"

#include <QAbstractHttpServer>
#include <functional>

#include <QHostAddress>
#include <QSslConfiguration>

class QSslCertificate;
class QSslKey;
class QTcpSocket;

namespace standin {

// A bare HTTP(S) listener that hands every request to one handler, which
// answers on the socket itself, at once or later (delayed, streamed or
// connection-close replies need that control).
//
// Qt's HTTP server keeps a whole request in memory before it hands it over,
// however large. So every connection first passes a check of its own: a
// request whose header block grows past kMaxHeaderBytes is answered 431, one
// whose body (declared or sent) grows past kMaxBodyBytes 413, and the
// connection closes; neither reaches the handler.
class HttpEndpoint : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<void(const QHttpServerRequest&, QTcpSocket*)>;

    static constexpr qint64 kMaxHeaderBytes = 64 * 1024;
    static constexpr qint64 kMaxBodyBytes = 16 * 1024 * 1024;   // an avatar upload is far below

    explicit HttpEndpoint(Handler handler, QObject* parent = nullptr);

    // In place of QAbstractHttpServer's own: the same, but through the check
    // above. Returns the port, 0 when it cannot listen.
    quint16 listen(const QHostAddress& address, quint16 port);
    void sslSetup(const QSslCertificate& certificate, const QSslKey& privateKey);

    // Writes a whole reply (status line, headers, body) as given by its delivery.
    static void writeReply(QTcpSocket* socket, const ApiReply& reply);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Handler m_handler;
    bool m_tls = false;
    QSslConfiguration m_sslConfiguration;
};

} // namespace standin
