#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>

namespace standin {

// What a handler answers; StandInServers writes it to the socket.
struct ApiReply {
    enum class Delivery {
        Normal,     // with Content-Length
        NoLength,   // no Content-Length, the connection closes after the body
        Slow        // with Content-Length, the body in pieces over about 2 s
    };
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    Delivery delivery = Delivery::Normal;

    static ApiReply json(const QJsonObject& object);
    static ApiReply text(int status, const QByteArray& body,
                         const QByteArray& contentType = "text/plain; charset=utf-8");
};

} // namespace standin
