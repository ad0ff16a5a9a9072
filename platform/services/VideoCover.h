#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

// The conversation kit's video-cover maker: the first picture of a video
// file, through the media library (loaded on first use).
namespace platform {

class VideoCover {
public:
    // Calls `done` once, later, with the cover (null when the file gives
    // none or the media library is missing), unless `context` is gone.
    static void coverForVideoPath(const QString& path, QObject* context, std::function<void(const QImage&)> done);
};

} // namespace platform
