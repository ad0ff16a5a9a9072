// The library loaded for sound and the camera (see MediaLibrary.h): the one
// place that uses Qt Multimedia.
#include "platform/services/MediaLibrary.h"

#include <QAudioDevice>
#include <QCamera>
#include <QHash>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include <memory>

namespace {

class MultimediaBackend final : public platform::MediaBackend {
public:
    void playSound(const QString& path) override
    {
        // Asked each time: an output may come and go (headphones, a remote session).
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (output.isNull())
            return;
        QPointer<QSoundEffect>& effect = m_effects[path];
        if (!effect) {
            effect = new QSoundEffect(&m_owner);
            effect->setSource(QUrl::fromLocalFile(path));
        }
        effect->setAudioDevice(output);
        effect->play();
    }

    bool hasCamera() override { return !QMediaDevices::videoInputs().isEmpty(); }

    void captureStill(QObject* context, std::function<void(const QImage&)> completion) override
    {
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
        auto answered = std::make_shared<bool>(false);
        auto finish = [holder, guard, completion, answered](const QImage& still) {
            if (*answered)
                return;
            *answered = true;
            holder->deleteLater();
            if (guard && completion)
                completion(still);
        };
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
        camera->start();
    }

private:
    QObject m_owner;   // parent of the sound effects
    QHash<QString, QPointer<QSoundEffect>> m_effects;
};

} // namespace

extern "C" Q_DECL_EXPORT platform::MediaBackend* campus_media_backend()
{
    // Lives as long as the process, as the loaded library does.
    static auto* backend = new MultimediaBackend;
    return backend;
}
