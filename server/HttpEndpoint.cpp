#include "server/HttpEndpoint.h"

#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace standin {

HttpEndpoint::HttpEndpoint(Handler handler, QObject* parent)
    : QAbstractHttpServer(parent), m_handler(std::move(handler))
{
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
