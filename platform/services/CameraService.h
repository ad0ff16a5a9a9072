#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>

// The phone camera: one still at a time, or live pictures for the scanner
// with its torch and zoom. On a machine without a camera it is not available,
// takes nothing and starts no pictures. Tests put a fake in its place, such
// as TestCamera, whose pictures they feed themselves.
namespace platform {

class CameraService {
public:
    using Completion = std::function<void(const QImage& still)>;   // null when nothing was taken
    using Started = std::function<void(bool running)>;
    using FrameHandler = std::function<void(const QImage& frame)>;

    virtual ~CameraService() = default;
    virtual bool isAvailable() const;
    // Calls `completion` once, unless `context` is gone by then.
    virtual void captureStill(QObject* context, Completion completion);

    // Live pictures of the default camera, one stream at a time (a new start
    // ends the old one): `started` once, false when the camera could not
    // start; then `frame` for each picture, on the main thread, until
    // stopFrames() or until `context` is gone.
    virtual void startFrames(QObject* context, Started started, FrameHandler frame);
    virtual void stopFrames();

    // Of the running camera; no torch and a zoom of 1 without one.
    virtual bool hasTorch() const;
    virtual bool isTorchOn() const;
    virtual void setTorchOn(bool on);
    virtual double maxZoomFactor() const;
    virtual void setZoomFactor(double factor);

    static CameraService* shared();
    // Not owned; nullptr restores the system camera.
    static void setShared(CameraService* service);
};

// A camera whose pictures come from the test: feed() hands one to the
// running stream as the camera would. Starts at once; its torch and zoom
// only keep what they are set to.
class TestCamera : public CameraService {
public:
    bool available = true;
    bool torch = true;
    bool torchOn = false;
    double maxZoom = 8;
    double zoom = 1;
    int starts = 0;

    bool isAvailable() const override { return available; }
    void captureStill(QObject* context, Completion completion) override;
    void startFrames(QObject* context, Started started, FrameHandler frame) override;
    void stopFrames() override;
    bool hasTorch() const override { return available && torch; }
    bool isTorchOn() const override { return torchOn; }
    void setTorchOn(bool on) override { torchOn = hasTorch() && on; }
    double maxZoomFactor() const override { return available ? maxZoom : 1; }
    void setZoomFactor(double factor) override { zoom = factor; }

    bool isStreaming() const { return m_context && m_frame; }
    // Hands the picture to the running stream; false when none runs.
    bool feed(const QImage& frame);
    QImage still;   // what captureStill takes

private:
    QPointer<QObject> m_context;
    FrameHandler m_frame;
};

} // namespace platform
