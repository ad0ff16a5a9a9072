// The library loaded for sound and the camera (see MediaLibrary.h): the one
// place that uses Qt Multimedia.
#include "platform/services/MediaLibrary.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QCamera>
#include <QHash>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

namespace {

// Qt Multimedia behind the media interface: sound effects, the live camera stream and playing
// videos are children of `m_owner`, while a still capture's objects have no parent and delete
// themselves once answered.
class MultimediaBackend final : public platform::MediaBackend {
public:
    void playSound(const QString& path) override
    {
        // Asked each time: an output may come and go (headphones, a remote session).
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        // With no output nothing is created or cached for this path.
        if (output.isNull())
            return;
        // `operator[]` inserts a null entry for a new path; one effect per path is reused, and
        // recreated if it was deleted, since the QPointer then reads null.
        QPointer<QSoundEffect>& effect = m_effects[path];
        if (!effect) {
            effect = new QSoundEffect(&m_owner);
            effect->setSource(QUrl::fromLocalFile(path));
        }
        // Set on every play so a cached effect follows the current default output.
        effect->setAudioDevice(output);
        effect->play();
    }

    bool hasCamera() override { return !QMediaDevices::videoInputs().isEmpty(); }

    void captureStill(QObject* context, std::function<void(const QImage&)> completion) override
    {
        // Without a camera the completion is never called.
        if (!hasCamera())
            return;
        // One capture session per still, gone once it has answered.
        auto* holder = new QObject;
        auto* camera = new QCamera(holder);
        auto* capture = new QImageCapture(holder);
        auto* session = new QMediaCaptureSession(holder);
        session->setCamera(camera);
        session->setImageCapture(capture);
        QPointer<QObject> guard(context);
        // Shared by every copy of `finish`, so only the first of a captured image, a capture error
        // or a camera error reaches the completion and deletes the holder.
        auto answered = std::make_shared<bool>(false);
        auto finish = [holder, guard, completion, answered](const QImage& still) {
            if (*answered)
                return;
            *answered = true;
            holder->deleteLater();
            if (guard && completion)
                completion(still);
        };
        // The still is taken once the capture reports ready, which follows the camera start below.
        QObject::connect(capture, &QImageCapture::readyForCaptureChanged, holder, [capture](bool ready) {
            if (ready)
                capture->capture();
        });
        QObject::connect(capture, &QImageCapture::imageCaptured, holder,
                         [finish](int, const QImage& still) { finish(still); });
        QObject::connect(capture, &QImageCapture::errorOccurred, holder,
                         [finish](int, QImageCapture::Error, const QString&) { finish(QImage()); });
        QObject::connect(camera, &QCamera::errorOccurred, holder, [finish](QCamera::Error error, const QString&) {
            if (error != QCamera::NoError)
                finish(QImage());
        });
        // Started after every connection is made, so no early signal goes unheard.
        camera->start();
    }

    void startFrames(QObject* context, std::function<void(bool)> started,
                     std::function<void(const QImage&)> frame) override
    {
        // Only one stream exists at a time: `m_holder` and `m_camera` always name the latest one.
        stopFrames();
        if (!hasCamera()) {
            // This answer is synchronous, unlike the signal-driven ones below.
            if (started)
                started(false);
            return;
        }
        // Everything of one stream hangs off one holder, gone with the stream.
        auto* holder = new QObject(&m_owner);
        auto* camera = new QCamera(holder);
        auto* session = new QMediaCaptureSession(holder);
        auto* sink = new QVideoSink(holder);
        session->setCamera(camera);
        session->setVideoSink(sink);
        m_holder = holder;
        m_camera = camera;
        QPointer<QObject> guard(context);
        auto answered = std::make_shared<bool>(false);
        // Answers once; on failure it tears the stream down only if it is still the current one,
        // so a late signal from a replaced stream never stops its successor.
        auto answer = [this, holder, guard, started, answered](bool running) {
            if (*answered)
                return;
            *answered = true;
            if (!running && m_holder == holder)
                stopFrames();
            if (guard && started)
                started(running);
        };
        QObject::connect(camera, &QCamera::activeChanged, holder, [answer](bool active) {
            if (active)
                answer(true);
        });
        QObject::connect(camera, &QCamera::errorOccurred, holder, [this, holder, answer](QCamera::Error error, const QString&) {
            if (error == QCamera::NoError)
                return;
            // If the camera already answered true, `answer` does nothing and the check below ends
            // the stream; otherwise `answer` has stopped it and `m_holder` is null, so nothing
            // stops twice.
            answer(false);
            if (m_holder == holder)
                stopFrames();
        });
        // The sink may be fed on the camera's own thread; the holder's thread
        // (the main one) gets the frames, and the stream ends with its context.
        QObject::connect(sink, &QVideoSink::videoFrameChanged, holder, [this, holder, guard, frame](const QVideoFrame& video) {
            // With the context gone, the stream ends on its next frame.
            if (!guard) {
                if (m_holder == holder)
                    stopFrames();
                return;
            }
            // Frames that do not convert to an image are skipped.
            const QImage image = video.toImage();
            if (!image.isNull() && frame)
                frame(image);
        });
        camera->start();
    }

    void stopFrames() override
    {
        if (m_holder) {
            // The camera stops now; the holder and its children go on the event loop, while the
            // pointers are cleared at once so torch and zoom see no camera.
            m_camera->stop();
            m_holder->deleteLater();
        }
        m_holder = nullptr;
        m_camera = nullptr;
    }

    // Torch and zoom act only on the live stream's camera, never on a still capture's.
    bool hasTorch() override { return m_camera && m_camera->isTorchModeSupported(QCamera::TorchOn); }
    bool isTorchOn() override { return m_camera && m_camera->torchMode() == QCamera::TorchOn; }
    void setTorchOn(bool on) override
    {
        if (hasTorch())
            m_camera->setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
    }
    // A reported maximum below 1, such as 0, is given as 1.
    double maxZoomFactor() override { return m_camera ? std::max<double>(1, m_camera->maximumZoomFactor()) : 1; }
    void setZoomFactor(double factor) override
    {
        if (m_camera)
            m_camera->setZoomFactor(float(factor));
    }

    void videoCover(const QString& path, QObject* context, std::function<void(const QImage&)> done) override
    {
        auto answered = std::make_shared<bool>(false);
        auto* holder = new QObject(&m_owner);
        QPointer<QObject> guard(context);
        // Answers once, whichever of frame, error or end comes first.
        auto finish = [holder, guard, done, answered](const QImage& cover) {
            if (*answered)
                return;
            *answered = true;
            holder->deleteLater();
            if (guard && done)
                done(cover);
        };
        auto* player = new QMediaPlayer(holder);
        auto* sink = new QVideoSink(holder);
        player->setVideoSink(sink);
        // The first frame that converts becomes the cover, and playback stops there.
        QObject::connect(sink, &QVideoSink::videoFrameChanged, holder, [finish, player](const QVideoFrame& video) {
            const QImage image = video.toImage();
            if (image.isNull())
                return;
            player->stop();
            finish(image);
        });
        QObject::connect(player, &QMediaPlayer::errorOccurred, holder,
                         [finish](QMediaPlayer::Error, const QString&) { finish(QImage()); });
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, holder, [finish](QMediaPlayer::MediaStatus status) {
            // Invalid media, or reaching the end without a usable frame, yields a null cover.
            if (status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::EndOfMedia)
                finish(QImage());
        });
        player->setSource(QUrl::fromLocalFile(path));
        player->play();
    }

    quint64 playVideo(const QString& path, QObject* context, std::function<void(const QImage&)> frame,
                      std::function<void()> failed) override
    {
        // Ids start at 1 and only grow, so 0 is never returned.
        const quint64 id = ++m_lastVideo;
        auto* holder = new QObject(&m_owner);
        m_videos.insert(id, holder);
        QPointer<QObject> guard(context);
        auto* player = new QMediaPlayer(holder);
        auto* sink = new QVideoSink(holder);
        player->setVideoSink(sink);
        // Sound is attached only when an output exists; otherwise the video plays silent.
        if (!QMediaDevices::defaultAudioOutput().isNull())
            player->setAudioOutput(new QAudioOutput(holder));
        QObject::connect(sink, &QVideoSink::videoFrameChanged, holder, [this, id, guard, frame](const QVideoFrame& video) {
            if (!guard) {
                // With the context gone, playback stops on its next frame.
                stopVideo(id);
                return;
            }
            const QImage image = video.toImage();
            if (!image.isNull() && frame)
                frame(image);
        });
        // Stops the video first, then reports the failure unless the context is gone.
        auto fail = [this, id, guard, failed] {
            stopVideo(id);
            if (guard && failed)
                failed();
        };
        QObject::connect(player, &QMediaPlayer::errorOccurred, holder, [fail](QMediaPlayer::Error, const QString&) { fail(); });
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, holder, [fail](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::InvalidMedia)
                fail();
        });
        player->setSource(QUrl::fromLocalFile(path));
        player->play();
        return id;
    }

    void stopVideo(quint64 id) override
    {
        // `take` removes the id, so a second stop or an unknown id does nothing; the QPointer is
        // null if the holder is already deleted.
        if (QPointer<QObject> holder = m_videos.take(id)) {
            if (auto* player = holder->findChild<QMediaPlayer*>())
                player->stop();
            holder->deleteLater();
        }
    }

private:
    QHash<quint64, QPointer<QObject>> m_videos;
    quint64 m_lastVideo = 0;
    QObject m_owner;   // parent of the sound effects and the live stream
    // The current camera stream, both null when none runs.
    QPointer<QObject> m_holder;
    QPointer<QCamera> m_camera;
    QHash<QString, QPointer<QSoundEffect>> m_effects;
};

} // namespace

// Looked up by this unmangled name once the library is loaded.
extern "C" Q_DECL_EXPORT platform::MediaBackend* campus_media_backend()
{
    // Qt's FFmpeg backend reads video files with the codecs FFmpeg brings;
    // the GStreamer one needs plugins a desktop may lack. Asked before the
    // first media object, unless the environment chose one.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // Lives as long as the process, as the loaded library does.
    static auto* backend = new MultimediaBackend;
    return backend;
}
