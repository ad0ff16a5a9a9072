#include "platform/net/CappedReplyBody.h"

#include <QNetworkReply>

#include <utility>

namespace platform {

CappedReplyBody* CappedReplyBody::attach(QNetworkReply* reply, qint64 cap)
{
    return new CappedReplyBody(reply, cap);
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
