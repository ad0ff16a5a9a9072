// The object store's upload client over a multipart POST (see the header).
#include "platform/services/UploadManager.h"

#include "platform/net/RequestManager.h"

#include <QPointer>
#include <QTimer>

namespace platform {

UploadManager& UploadManager::sharedInstance()
{
    static UploadManager manager;
    return manager;
}

void UploadManager::putData(const QByteArray& data, const QString& key, const QString& token, QObject* context,
                            Completion completion)
{
    // Tracks `context`, so the completion is skipped if that object is destroyed before the answer
    // comes.
    QPointer<QObject> guard(context);
    if (m_endpoint.isEmpty()) {
        // Still an answer, and still later, as any upload's.
        QTimer::singleShot(0, context, [guard, completion] {
            if (guard && completion)
                completion(RequestError::transport(QStringLiteral("no upload endpoint")), {});
        });
        return;
    }
    // The token part goes first; `key` is sent only when non-empty, so the store names the object
    // otherwise.
    QList<MultipartPart> parts{{QStringLiteral("token"), token.toUtf8(), QString(), {}}};
    if (!key.isEmpty())
        parts.append({QStringLiteral("key"), key.toUtf8(), QString(), {}});
    // The data goes as a file part named "file", typed as raw octets.
    parts.append({QStringLiteral("file"), data, QStringLiteral("file"), QByteArrayLiteral("application/octet-stream")});
    RequestManager::sharedManager().POSTMultipart(
        m_endpoint, parts, [guard, completion](const RequestError& error, const QVariant& reply, bool, const RequestHandle&) {
            if (guard && completion)
                completion(error, error ? QVariantMap() : reply.toMap());
        });
}

} // namespace platform
