/*
 * Drives the scan screen's life cycle around two flags: m_scanning means decoding is wanted, and
 * m_cameraRunning means this controller has CameraService frames flowing. stopScan clears both.
 * Appearing builds the ScanView and schedules startScan. Frames are painted and, while scanning,
 * passed to the ScanWorker; the first non-empty result stops scanning and goes out through deliver
 * to scanResultWithArray, the same path pictures from the library take. Callbacks capture a
 * QPointer so that replies arriving after destruction are dropped.
 */
#include "platform/services/ScanViewController.h"

#include "platform/foundation/Timer.h"
#include "platform/services/CameraService.h"
#include "platform/services/MediaPicker.h"
#include "platform/services/ScanView.h"
#include "platform/ui/kernel/View.h"

namespace platform {

namespace {
// Shared by every instance of the class for the whole process.
bool g_photoRefused = false;
}

ScanViewController::ScanViewController(QObject* parent) : ViewController(parent) {}

ScanViewController::~ScanViewController()
{
    // Frames are stopped only if this controller had started them.
    if (m_cameraRunning)
        CameraService::shared()->stopFrames();
}

bool ScanViewController::photoPermission()
{
    return !g_photoRefused;
}

void ScanViewController::setPhotoPermissionRefused(bool refused)
{
    g_photoRefused = refused;
}

double ScanViewController::maxZoomFactor() const
{
    return CameraService::shared()->maxZoomFactor();
}

void ScanViewController::setVideoScale(double factor)
{
    CameraService::shared()->setZoomFactor(factor);
}

void ScanViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    drawScanView();
    // The readying text is skipped once the camera has reported ready or the no-camera error was
    // shown, so a reappearing screen does not show it again.
    if (!m_cameraInitReported && !m_cameraErrorShown)
        m_scanView->startDeviceReadyingWithText(QStringLiteral("相机启动中"));
    // A pending start from an earlier appearance is cancelled, so quick reappearances queue only
    // one start.
    if (m_startTimer)
        m_startTimer->invalidate();
    m_startTimer = after(0.2, this, [this] { startScan(); });
}

void ScanViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // Cancelling the timer keeps a start from firing after the screen has gone.
    if (m_startTimer)
        m_startTimer->invalidate();
    m_startTimer = nullptr;
    stopScan();
}

void ScanViewController::drawScanView()
{
    if (m_scanView)
        return;
    m_scanView = new ScanView(m_style, view());
    m_scanView->setGeometry(view()->rect());
    // The scan view follows the host view's size, and lower() places it beneath sibling widgets
    // such as a subclass's controls.
    connect(view(), &View::resized, m_scanView, [this] { m_scanView->setGeometry(view()->rect()); });
    m_scanView->lower();
    m_scanView->show();
}

void ScanViewController::reStartDevice()
{
    stopScan();
    startScan();
}

void ScanViewController::startScan()
{
    // Nothing starts before the view is loaded or while a scan is already on.
    if (!isViewLoaded() || m_scanning)
        return;
    drawScanView();
    m_scanning = true;
    // If the camera is still running, only the animation restarts; otherwise the animation waits
    // for cameraStarted.
    if (m_cameraRunning) {
        m_scanView->startScanAnimation();
        return;
    }
    QPointer<ScanViewController> self(this);
    CameraService::shared()->startFrames(
        this,
        [self](bool running) {
            if (self)
                self->cameraStarted(running);
        },
        [self](const QImage& frame) {
            if (self)
                self->frameArrived(frame);
        });
}

void ScanViewController::cameraStarted(bool running)
{
    m_scanView->stopDeviceReadying();
    if (!running) {
        // Clearing the flag lets a later reStartDevice try the camera again.
        m_scanning = false;
        // Said once a screen: a desktop without a camera still scans photos.
        if (!m_cameraErrorShown) {
            m_cameraErrorShown = true;
            showError(QStringLiteral("未检测到摄像头"));
        }
        return;
    }
    // m_cameraRunning is set first so that the stopScan below really stops the frames.
    m_cameraRunning = true;
    if (!m_scanning) {
        // Stopped while the camera was starting.
        stopScan();
        return;
    }
    m_scanView->startScanAnimation();
    // cameraInitOver fires only for this controller's first successful camera start.
    if (!m_cameraInitReported) {
        m_cameraInitReported = true;
        cameraInitOver();
    }
}

void ScanViewController::stopScan()
{
    // The flag is cleared before anything else, so a decode result that arrives later fails the
    // m_scanning check in frameArrived's callback.
    m_scanning = false;
    m_worker.cancel();
    if (m_scanView)
        m_scanView->stopScanAnimation();
    if (m_cameraRunning) {
        m_cameraRunning = false;
        CameraService::shared()->stopFrames();
    }
}

void ScanViewController::frameArrived(const QImage& frame)
{
    // Every frame is painted; only decoding depends on m_scanning.
    if (m_scanView)
        m_scanView->setFrameImage(frame);
    if (!m_scanning)
        return;
    QPointer<ScanViewController> self(this);
    // The frame is captured so the result can carry it when m_isNeedScanImage is set.
    m_worker.decodeFrame(frame, [self, frame](const QList<ScanResult>& results) {
        // A frame without a code leaves the scan running.
        if (!self || !self->m_scanning || results.isEmpty())
            return;
        // Stopping before delivering makes later results fail the m_scanning check, so only the
        // first hit is reported.
        self->stopScan();
        self->deliver(results, self->m_isNeedScanImage ? frame : QImage());
    });
}

void ScanViewController::openOrCloseFlash()
{
    CameraService* camera = CameraService::shared();
    // The flag is read back from the camera rather than taken from the request.
    camera->setTorchOn(!m_isOpenFlash);
    m_isOpenFlash = camera->isTorchOn();
}

void ScanViewController::openLocalPhoto()
{
    stopScan();
    QPointer<ScanViewController> self(this);
    auto* picker = new MediaPicker(
        view(), this, true,
        [self](const QImage& picture) {
            if (self)
                self->recognizeImage(picture);
        },
        [self] {
            // A cancelled picker restarts scanning only while the screen is still shown.
            if (self && self->isOnScreen())
                self->reStartDevice();
        });
    picker->takePhotoFromPhotoLibrary();
}

void ScanViewController::recognizeImage(const QImage& picture)
{
    stopScan();
    QPointer<ScanViewController> self(this);
    m_worker.decodePicture(picture, [self, picture](QList<ScanResult> results) {
        if (!self)
            return;
        // The picture holds no code: one result without text says so.
        if (results.isEmpty())
            results.append(ScanResult{QString(), QImage(), QString()});
        // The chosen picture is the code's picture, captured or not.
        self->deliver(results, picture);
    });
}

void ScanViewController::deliver(QList<ScanResult> results, const QImage& picture)
{
    // Every result gets the same picture, and an empty QImage replaces any picture a result
    // already held.
    for (ScanResult& result : results)
        result.imgScanned = picture;
    scanResultWithArray(results);
}

} // namespace platform
