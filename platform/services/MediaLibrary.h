#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Sound and the camera go through Qt Multimedia, which with its audio and
// codec libraries is a noticeable part of start-up. It lives in a library of
// its own (libcampus_media.so) that is loaded the first time a sound plays or
// the camera is asked for. The library needs nothing from the program: it
// hands back one MediaBackend.
namespace platform {

class MediaBackend {
public:
    virtual ~MediaBackend() = default;
    // Plays a sound file on the default output; silent when there is none.
    virtual void playSound(const QString& path) = 0;
    virtual bool hasCamera() = 0;
    // Calls `completion` once with the still (null when none was taken),
    // unless `context` is gone by then.
    virtual void captureStill(QObject* context, std::function<void(const QImage&)> completion) = 0;
    // Live pictures of the default camera, one stream at a time: `started`
    // once (false when it could not start), then `frame` on the main thread
    // for the newest picture, until stopFrames() or `context` is gone.
    virtual void startFrames(QObject* context, std::function<void(bool)> started,
                             std::function<void(const QImage&)> frame) = 0;
    virtual void stopFrames() = 0;
    // Of the running stream's camera.
    virtual bool hasTorch() = 0;
    virtual bool isTorchOn() = 0;
    virtual void setTorchOn(bool on) = 0;
    virtual double maxZoomFactor() = 0;
    virtual void setZoomFactor(double factor) = 0;
    // Video files. The first picture of a file (null when it has none or
    // cannot be read), once, unless `context` is gone by then.
    virtual void videoCover(const QString& path, QObject* context, std::function<void(const QImage&)> done) = 0;
    // Plays a file (with its sound where an output exists), each picture to
    // `frame` on the main thread, until stopVideo(id) or `context` is gone;
    // `failed` once when it cannot be played.
    virtual quint64 playVideo(const QString& path, QObject* context, std::function<void(const QImage&)> frame,
                              std::function<void()> failed) = 0;
    virtual void stopVideo(quint64 id) = 0;
};

class MediaLibrary {
public:
    // Loads the library on first use; null when it cannot be loaded (the
    // reason is on the console and in errorString()).
    static MediaBackend* backend();
    static bool isLoaded();
    static QString errorString();
};

} // namespace platform
