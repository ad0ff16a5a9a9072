#pragma once

#include "platform/net/RequestError.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

// The object store's upload client: data goes up with a token the app's
// server issued and, without a key, the store names the object itself. One
// manager serves the process; its endpoint comes from the app's configuration.
namespace platform {

class UploadManager {
public:
    // The response is the store's answer (its "key" names the stored object);
    // empty on a transport error. Called once, on the main thread.
    using Completion = std::function<void(const RequestError& error, const QVariantMap& response)>;

    static UploadManager& sharedInstance();

    void setEndpoint(const QString& url) { m_endpoint = url; }
    QString endpoint() const { return m_endpoint; }

    // An empty `key` lets the store choose it. The completion is dropped
    // once `context` is gone.
    void putData(const QByteArray& data, const QString& key, const QString& token, QObject* context,
                 Completion completion);

private:
    UploadManager() = default;
    QString m_endpoint;
};

} // namespace platform
