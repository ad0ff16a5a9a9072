// The video-cover maker, through the media library (see the header).
#include "platform/services/VideoCover.h"

#include "platform/services/MediaLibrary.h"

#include <QPointer>
#include <QTimer>

namespace platform {

void VideoCover::coverForVideoPath(const QString& path, QObject* context, std::function<void(const QImage&)> done)
{
    if (MediaBackend* backend = MediaLibrary::backend()) {
        backend->videoCover(path, context, std::move(done));
        return;
    }
    QPointer<QObject> guard(context);
    QTimer::singleShot(0, context, [guard, done] {
        if (guard && done)
            done(QImage());
    });
}

} // namespace platform
