#include "platform/services/CameraService.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>

namespace platform {

namespace {
CameraService* g_override = nullptr;
} // namespace

bool CameraService::isAvailable() const
{
    return !QMediaDevices::videoInputs().isEmpty();
}

void CameraService::captureStill(QObject* context, Completion completion)
{
    if (!isAvailable())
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
    QObject::connect(camera, &QCamera::errorOccurred, holder,
                     [finish](QCamera::Error error, const QString&) {
                         if (error != QCamera::NoError)
                             finish(QImage());
                     });
    camera->start();
}

CameraService* CameraService::shared()
{
    static CameraService system;
    return g_override ? g_override : &system;
}

void CameraService::setShared(CameraService* service)
{
    g_override = service;
}

} // namespace platform
