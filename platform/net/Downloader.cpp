/*
 * Streams a GET reply into a save file beside the target and commits it under the target name only
 * after a successful status and a complete write. The download builds a RequestState whose start
 * and cancel closures share one Transfer, which holds the file, the reply and the callbacks. Start
 * opens the file and connects readyRead and finished; these write each chunk, then either commit
 * or fail. Cancel aborts the reply and queues a Cancelled failure. Each callback is moved out
 * before it is called and the other one is cleared, so at most one of success and failure runs.
 */
#include "platform/net/Downloader.h"

#include "platform/foundation/Files.h"
#include "platform/net/RequestManager.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>

namespace platform {

namespace {

// Every closure holds this by shared_ptr, so it lives as long as the last of them, apart from the
// RequestState.
struct Transfer {
    QPointer<QNetworkReply> reply;
    // Written beside the final name and renamed over it when complete, so a
    // download cut off (a crash, a kill) leaves nothing under that name.
    QSaveFile file;
    qint64 written = 0;
    // Once set, later chunks are dropped, and finished reports a storage failure instead of
    // committing.
    bool writeFailed = false;
    Downloader::Success success;
    Downloader::Failure failure;
    Downloader::Progress progress;

    // Discards the partial file first, then moves the failure out and clears success, so a later
    // call of either does nothing.
    void fail(const RequestHandle& handle, const RequestError& error)
    {
        discard();
        Downloader::Failure f = std::move(failure);
        success = nullptr;
        if (f)
            f(handle, error);
    }

    void discard()
    {
        if (!file.isOpen())
            return;
        file.cancelWriting();
        file.commit();   // refused after the cancel: removes the partial file
    }
};

bool isSuccessStatus(QNetworkReply* reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status of 0 means the reply carried no HTTP status, and that counts as success.
    return status == 0 || (status >= 200 && status <= 299);
}

// The announced length only: without one the progress is -1.
void reportProgress(const Transfer& transfer, QNetworkReply* reply)
{
    if (!transfer.progress)
        return;
    const QVariant header = reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 expected = header.isValid() ? header.toLongLong() : -1;
    // With 512 of 2048 announced bytes written, this reports a fraction of 0.25 and an expected
    // length of 2048.
    if (expected > 0)
        transfer.progress(float(transfer.written) / float(expected), float(expected));
    else
        transfer.progress(-1.0f, -1.0f);
}

} // namespace

RequestHandle Downloader::download(const QString& url, const QVariantMap& query,
                                   const QString& filePath, Success success, Failure failure,
                                   Progress progress)
{
    RequestManager& manager = RequestManager::sharedManager();
    auto state = std::make_shared<detail::RequestState>();
    state->method = QStringLiteral("GET");
    state->url = RequestManager::urlWithQuery(url, query);

    auto transfer = std::make_shared<Transfer>();
    transfer->success = std::move(success);
    transfer->failure = std::move(failure);
    transfer->progress = std::move(progress);
    transfer->file.setFileName(filePath);

    QNetworkRequest request(state->url);
    request.setTransferTimeout(manager.timeoutMSecs());
    manager.applySslConfiguration(request);
    QNetworkAccessManager* nam = manager.networkAccessManager();
    QObject* context = &manager;   // lives as long as the process
    std::weak_ptr<detail::RequestState> weak = state;

    // The state is held weakly so that this closure, which is stored in the state, does not keep
    // it alive; once no handle remains, nothing starts.
    state->start = [weak, transfer, request, nam, context, filePath]() {
        auto state = weak.lock();
        if (!state)
            return;
        if (QFile::exists(filePath))
            QFile::remove(filePath);
        removeLeftoverSaveFiles(filePath);   // of a run that died mid-way
        if (!transfer->file.open(QIODevice::WriteOnly)) {
            // Finished is set before the queued failure, so a cancel in between does nothing. The
            // failure is queued because start runs inside download's own resume call, and it must
            // reach the caller only after download returns.
            state->finished = true;
            QMetaObject::invokeMethod(context, [state, transfer]() {
                transfer->fail(RequestHandle(state), RequestError::storage(QStringLiteral("cannot create the file")));
            }, Qt::QueuedConnection);
            return;
        }
        QNetworkReply* reply = nam->get(request);
        transfer->reply = reply;

        // Progress is reported from the bytes written: Qt's own progress signal
        // is held back for the first 100 ms, so a fast first chunk would go unseen.
        QObject::connect(reply, &QNetworkReply::readyRead, context, [transfer, reply]() {
            // The chunk is read even when it is dropped, so the reply does not keep buffering it.
            const QByteArray chunk = reply->readAll();
            // An error page is no part of the file.
            if (!isSuccessStatus(reply) || transfer->writeFailed)
                return;
            if (transfer->file.write(chunk) != chunk.size())
                transfer->writeFailed = true;
            else
                transfer->written += chunk.size();
            reportProgress(*transfer, reply);
        });
        QObject::connect(reply, &QNetworkReply::finished, context, [state, transfer, reply]() {
            reply->deleteLater();
            if (state->finished)
                return;
            state->finished = true;
            // These are the bytes still left in the reply's buffer after its last readyRead.
            const QByteArray rest = reply->readAll();
            if (isSuccessStatus(reply) && !rest.isEmpty() && !transfer->writeFailed) {
                if (transfer->file.write(rest) != rest.size())
                    transfer->writeFailed = true;
                else
                    transfer->written += rest.size();
                reportProgress(*transfer, reply);
            }
            const RequestHandle handle(state);
            const RequestError error = RequestManager::errorFor(reply);
            // A network or HTTP error wins over a write failure; either way, fail removes the
            // partial file.
            if (error)
                return transfer->fail(handle, error);
            // Commit renames the save file over filePath, and a failed rename is reported like a
            // failed write.
            if (transfer->writeFailed || !transfer->file.commit())
                return transfer->fail(handle, RequestError::storage(QStringLiteral("cannot write the file")));
            DownloadResponse response;
            response.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            response.url = reply->url();
            response.filePath = transfer->file.fileName();
            response.bytesWritten = transfer->written;
            response.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
            Success s = std::move(transfer->success);
            transfer->failure = nullptr;
            if (s)
                s(handle, response);
        });
    };

    state->cancel = [weak, transfer, context]() {
        auto state = weak.lock();
        if (!state || state->finished)
            return;
        state->finished = true;
        if (QNetworkReply* reply = transfer->reply) {
            // The reply is disconnected before abort, so the finished signal that abort raises
            // never reaches the handler above, and the caller gets Cancelled rather than a network
            // error.
            reply->disconnect(context);
            reply->abort();
            reply->deleteLater();
        }
        QMetaObject::invokeMethod(context, [state, transfer]() {
            transfer->fail(RequestHandle(state), RequestError::cancelled());
        }, Qt::QueuedConnection);
    };

    RequestHandle handle(state);
    // Download starts at once, so it never returns a handle that has not started.
    handle.resume();
    return handle;
}

} // namespace platform
