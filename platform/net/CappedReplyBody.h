#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// A reply's body, read as it arrives and only up to a cap. The reply keeps a
// small read buffer, so the network thread takes from the socket only as
// fast as the body is read here; the moment the declared length or the bytes
// received pass the cap, the reply is aborted. A reply far over the cap (a
// broken or hostile server) so costs the cap and a small buffer, on either
// thread, instead of its whole size.
namespace platform {

class CappedReplyBody : public QObject {
    Q_OBJECT
public:
    // What the network thread may read ahead of us.
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    // Sends the request that `makeRequest` makes on `manager` (its get or
    // post) and reads the reply; the body is a child of the reply and goes
    // with it.
    static CappedReplyBody* send(QNetworkAccessManager* manager,
                                 const std::function<QNetworkReply*()>& makeRequest, qint64 cap);
    // The body attached to `reply`, or none.
    static CappedReplyBody* of(const QNetworkReply* reply);

    QNetworkReply* reply() const { return m_reply; }
    // True once the reply was cut off for passing the cap.
    bool isTooLarge() const { return m_tooLarge; }
    qint64 bytesReceived() const { return m_received; }
    // The whole body, once the reply has finished; empty when it was too large.
    QByteArray takeBody();

private slots:
    void requestStarting();

private:
    CappedReplyBody(QNetworkReply* reply, qint64 cap);
    void readArrived();
    void refuse();

    QNetworkReply* m_reply;
    qint64 m_cap;
    qint64 m_received = 0;
    bool m_tooLarge = false;
    QByteArray m_body;
};

} // namespace platform
