#include "platform/net/CappedReplyBody.h"

#include "platform/net/NetworkThreadHold.h"

#include <QNetworkReply>

#include <memory>
#include <utility>

namespace platform {

CappedReplyBody* CappedReplyBody::send(QNetworkAccessManager* manager,
                                       const std::function<QNetworkReply*()>& makeRequest, qint64 cap)
{
    // The read buffer size reaches the network thread as a call queued behind
    // the request's start, and counts only once the request has started
    // there. A reply that thread starts reading before the size arrives, it
    // reads to the end in one go (while bytes keep coming it comes back
    // neither for the size nor for an abort); so the thread waits until the
    // size is queued right behind the start, and a main thread held up in
    // between changes nothing.
    NetworkThreadHold hold(manager);
    return new CappedReplyBody(makeRequest(), cap);
}

CappedReplyBody* CappedReplyBody::of(const QNetworkReply* reply)
{
    for (QObject* child : reply->children())
        if (auto* body = dynamic_cast<CappedReplyBody*>(child))
            return body;
    return nullptr;
}

CappedReplyBody::CappedReplyBody(QNetworkReply* reply, qint64 cap)
    : QObject(reply), m_reply(reply), m_cap(cap)
{
    reply->setReadBufferSize(kReadBufferBytes);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (!declared.isValid())
            return;
        if (declared.toLongLong() > m_cap)
            refuse();
        else if (m_body.isEmpty())
            m_body.reserve(declared.toLongLong());
    });
    connect(reply, &QNetworkReply::readyRead, this, &CappedReplyBody::readArrived);
    // An HTTP reply also starts a request of its own later: a post's start is
    // queued on this thread, and each redirect starts one anew.
    if (reply->metaObject()->indexOfSignal("startHttpRequest()") >= 0)
        connect(reply, SIGNAL(startHttpRequest()), this, SLOT(requestStarting()), Qt::DirectConnection);
}

void CappedReplyBody::requestStarting()
{
    // Connected before the reply connected its network thread's start, this
    // runs before that start is queued: the thread is held from here until
    // the size, sent again, is queued behind it.
    auto hold = std::make_shared<NetworkThreadHold>(m_reply->manager());
    QMetaObject::invokeMethod(
        this, [this, hold] { m_reply->setReadBufferSize(kReadBufferBytes); }, Qt::QueuedConnection);
}

void CappedReplyBody::readArrived()
{
    if (m_tooLarge)
        return;
    // Taking what arrived frees the reply's buffer, which lets the network
    // thread read on; checking before appending keeps us at the cap.
    const qint64 available = m_reply->bytesAvailable();
    if (m_received + available > m_cap) {
        m_received += available;
        refuse();
        return;
    }
    const QByteArray chunk = m_reply->read(available);
    m_received += chunk.size();
    m_body += chunk;
}

void CappedReplyBody::refuse()
{
    if (m_tooLarge)
        return;
    m_tooLarge = true;
    m_body = QByteArray();
    // Aborting closes the connection: nothing more is read from the socket.
    m_reply->abort();
}

QByteArray CappedReplyBody::takeBody()
{
    readArrived();
    return m_tooLarge ? QByteArray() : std::exchange(m_body, QByteArray());
}

} // namespace platform
