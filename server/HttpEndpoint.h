#pragma once

#include "server/ApiReply.h"

#include <QAbstractHttpServer>
#include <functional>

class QTcpSocket;

namespace standin {

// A bare HTTP(S) listener that hands every request to one handler, which
// answers on the socket itself, at once or later (delayed, streamed or
// connection-close replies need that control).
class HttpEndpoint : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<void(const QHttpServerRequest&, QTcpSocket*)>;

    explicit HttpEndpoint(Handler handler, QObject* parent = nullptr);

    // Writes a whole reply (status line, headers, body) as given by its delivery.
    static void writeReply(QTcpSocket* socket, const ApiReply& reply);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Handler m_handler;
};

} // namespace standin
