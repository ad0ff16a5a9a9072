/*
 * Routes camera calls to the media library's backend, and lets tests replace the whole service
 * through shared() and setShared(). isAvailable, captureStill and startFrames call
 * MediaLibrary::backend() directly. Stopping, torch and zoom first check MediaLibrary::isLoaded()
 * and otherwise fall back to doing nothing, no torch or a zoom of 1, so they never call backend()
 * before the library is loaded. TestCamera stands in with public fields that the test sets and
 * reads.
 */
#include "platform/services/CameraService.h"

#include "platform/services/MediaLibrary.h"

namespace platform {

namespace {
CameraService* g_override = nullptr;

// Asked only once the camera is wanted: the media library loads with it.
MediaBackend* cameraBackend()
{
    MediaBackend* media = MediaLibrary::backend();
    // A backend without a camera counts as none, so availability, capture and streaming all follow
    // hasCamera().
    return media && media->hasCamera() ? media : nullptr;
}
} // namespace

bool CameraService::isAvailable() const
{
    return cameraBackend() != nullptr;
}

void CameraService::captureStill(QObject* context, Completion completion)
{
    // Without a camera the completion is never called.
    if (MediaBackend* media = cameraBackend())
        media->captureStill(context, std::move(completion));
}

void CameraService::startFrames(QObject* context, Started started, FrameHandler frame)
{
    MediaBackend* media = cameraBackend();
    if (!media) {
        // Reports failure at once, so the caller is not left waiting for a start that will not
        // come.
        if (started)
            started(false);
        return;
    }
    media->startFrames(context, std::move(started), std::move(frame));
}

void CameraService::stopFrames()
{
    // Nothing to stop while the library was never loaded.
    if (MediaLibrary::isLoaded())
        if (MediaBackend* media = MediaLibrary::backend())
            media->stopFrames();
}

bool CameraService::hasTorch() const
{
    MediaBackend* media = MediaLibrary::isLoaded() ? MediaLibrary::backend() : nullptr;
    return media && media->hasTorch();
}

bool CameraService::isTorchOn() const
{
    MediaBackend* media = MediaLibrary::isLoaded() ? MediaLibrary::backend() : nullptr;
    return media && media->isTorchOn();
}

void CameraService::setTorchOn(bool on)
{
    if (MediaBackend* media = MediaLibrary::isLoaded() ? MediaLibrary::backend() : nullptr)
        media->setTorchOn(on);
}

double CameraService::maxZoomFactor() const
{
    MediaBackend* media = MediaLibrary::isLoaded() ? MediaLibrary::backend() : nullptr;
    return media ? media->maxZoomFactor() : 1;
}

void CameraService::setZoomFactor(double factor)
{
    if (MediaBackend* media = MediaLibrary::isLoaded() ? MediaLibrary::backend() : nullptr)
        media->setZoomFactor(factor);
}

CameraService* CameraService::shared()
{
    static CameraService system;
    // The override wins while set; the system instance stays for when setShared(nullptr) restores
    // it.
    return g_override ? g_override : &system;
}

void CameraService::setShared(CameraService* service)
{
    g_override = service;
}

// ---- TestCamera -------------------------------------------------------------

void TestCamera::captureStill(QObject*, Completion completion)
{
    // An unavailable fake calls nothing, as the real service does without a camera.
    if (available && completion)
        completion(still);
}

void TestCamera::startFrames(QObject* context, Started started, FrameHandler frame)
{
    // Counts every start, whether it succeeds or not.
    ++starts;
    // Ends any earlier stream first, so a failed start also leaves nothing running.
    stopFrames();
    if (available) {
        // m_context is a QPointer, so isStreaming() turns false by itself once the context object
        // is destroyed.
        m_context = context;
        m_frame = std::move(frame);
    }
    if (started)
        started(available);
}

void TestCamera::stopFrames()
{
    m_context = nullptr;
    m_frame = nullptr;
}

bool TestCamera::feed(const QImage& frame)
{
    if (!isStreaming())
        return false;
    // A copy: the handler may stop the stream while it runs.
    const FrameHandler handler = m_frame;
    handler(frame);
    return true;
}

} // namespace platform
