#pragma once

#include <QImage>
#include <QObject>

#include <functional>

// The phone camera: one still at a time. On a machine without a camera it is
// not available and takes nothing. Tests put a fake in its place.
namespace platform {

class CameraService {
public:
    using Completion = std::function<void(const QImage& still)>;   // null when nothing was taken

    virtual ~CameraService() = default;
    virtual bool isAvailable() const;
    // Calls `completion` once, unless `context` is gone by then.
    virtual void captureStill(QObject* context, Completion completion);

    static CameraService* shared();
    // Not owned; nullptr restores the system camera.
    static void setShared(CameraService* service);
};

} // namespace platform
