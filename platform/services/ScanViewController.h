#pragma once

#include "platform/foundation/Timer.h"
#include "platform/services/ScanResult.h"
#include "platform/services/ScanView.h"
#include "platform/services/ScanViewStyle.h"
#include "platform/services/ScanWorker.h"
#include "platform/ui/kernel/ViewController.h"

#include <QImage>
#include <QList>
#include <QPointer>

// The scanning platform's screen: the camera picture under the scan window,
// live decoding, the torch, the zoom, and decoding a picture from the
// library. Scanning starts 0.2 s after the screen appears and stops when it
// delivers results or the screen disappears; reStartDevice() starts it again.
// A subclass hears of results, errors and the ready camera through the three
// hooks.
namespace platform {

class ScanViewController : public ViewController {
    Q_OBJECT
public:
    explicit ScanViewController(QObject* parent = nullptr);
    ~ScanViewController() override;

    ScanViewStyle style() const { return m_style; }
    void setStyle(const ScanViewStyle& style) { m_style = style; }
    // Whether each result carries the picture it was read from.
    bool isNeedScanImage() const { return m_isNeedScanImage; }
    void setIsNeedScanImage(bool on) { m_isNeedScanImage = on; }
    // The picture of the last scan.
    QImage scanImage() const { return m_scanImage; }
    void setScanImage(const QImage& image) { m_scanImage = image; }
    bool isOpenFlash() const { return m_isOpenFlash; }

    ScanView* qRScanView() const { return m_scanView; }
    bool isScanning() const { return m_scanning; }
    bool isCameraRunning() const { return m_cameraRunning; }
    bool isDecoding() const { return m_worker.isBusy(); }

    // The camera's zoom.
    double maxZoomFactor() const;
    void setVideoScale(double factor);

    void reStartDevice();
    // Switches the torch; the flag follows what the camera did.
    virtual void openOrCloseFlash();
    // The library picker with its square editor; the picture is decoded and
    // reported through scanResultWithArray() (a result without text when
    // no code is in it). Scanning rests while the picker is open.
    void openLocalPhoto();
    // What the picker hands back, decoded off the main thread.
    void recognizeImage(const QImage& picture);

    // Whether the picture library may be read. The desktop asks no one; a
    // test can refuse it.
    static bool photoPermission();
    static void setPhotoPermissionRefused(bool refused);

protected:
    virtual void scanResultWithArray(const QList<ScanResult>& array) { Q_UNUSED(array); }
    virtual void showError(const QString& message) { Q_UNUSED(message); }
    virtual void cameraInitOver() {}

    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void drawScanView();
    void startScan();
    void stopScan();
    void cameraStarted(bool running);
    void frameArrived(const QImage& frame);
    void deliver(QList<ScanResult> results, const QImage& picture);

    ScanViewStyle m_style;
    bool m_isNeedScanImage = false;
    QImage m_scanImage;
    bool m_isOpenFlash = false;
    QPointer<ScanView> m_scanView;
    QPointer<Timer> m_startTimer;
    ScanWorker m_worker;
    bool m_scanning = false;
    bool m_cameraRunning = false;
    bool m_cameraInitReported = false;
    bool m_cameraErrorShown = false;
};

} // namespace platform
