#include "platform/services/CameraService.h"

#include "platform/services/MediaLibrary.h"

namespace platform {

namespace {
CameraService* g_override = nullptr;
} // namespace

bool CameraService::isAvailable() const
{
    MediaBackend* media = MediaLibrary::backend();
    return media && media->hasCamera();
}

void CameraService::captureStill(QObject* context, Completion completion)
{
    if (isAvailable())
        MediaLibrary::backend()->captureStill(context, std::move(completion));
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
