#pragma once

#include "platform/net/RequestError.h"
#include "platform/net/RequestHandle.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>

namespace platform {

// What a finished download reports.
struct DownloadResponse {
    int statusCode = 0;
    QUrl url;             // the address finally answered (after redirects)
    QString filePath;
    qint64 bytesWritten = 0;
    QString contentType;
};

// Streams a GET reply into a file. Runs beside the shared request manager (its
// connection and TLS settings), but no reply hook ever sees a download.
class Downloader {
public:
    using Success = std::function<void(const RequestHandle&, const DownloadResponse&)>;
    using Failure = std::function<void(const RequestHandle&, const RequestError&)>;
    // Fraction done and expected length; both -1 while the length is unknown.
    using Progress = std::function<void(float fraction, float expectedLength)>;

    // Deletes any file at `filePath`, then writes the body beside it as it
    // arrives and renames it to `filePath` once complete. A failure or a
    // cancel leaves nothing there. Callbacks run on the main thread;
    // success or failure is called exactly once (cancel reports Cancelled).
    static RequestHandle download(const QString& url, const QVariantMap& query,
                                  const QString& filePath, Success success, Failure failure,
                                  Progress progress);
};

} // namespace platform
