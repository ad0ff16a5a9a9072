#pragma once

#include "platform/services/ScanResult.h"
#include "platform/services/ScanVideoZoomView.h"
#include "platform/services/ScanViewController.h"
#include "platform/services/ScanViewStyle.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/View.h"

#include <QPointer>

// The code scanner: the camera under the scan window with a hint title, a
// bottom bar with the photo and torch buttons and a zoom slider; the first
// code read goes to the delegate (or to the scan result page without one).
// Its opener sets the style, the delegate and the two flags by property.
class SubZNPScanViewController : public platform::ScanViewController {
    Q_OBJECT
    Q_PROPERTY(ScanViewStyle style READ style WRITE setStyle)
    Q_PROPERTY(QObject* scanDelegate READ scanDelegate WRITE setScanDelegate)
    Q_PROPERTY(bool isQQSimulator READ isQQSimulator WRITE setIsQQSimulator)
    Q_PROPERTY(bool isVideoZoom READ isVideoZoom WRITE setIsVideoZoom)
public:
    explicit SubZNPScanViewController(QObject* parent = nullptr);

    // The opener is a QObject that also adopts SubZNPScanViewControllerDelegate.
    QObject* scanDelegate() const { return m_delegateObject; }
    void setScanDelegate(QObject* object) { m_delegateObject = object; }
    SubZNPScanViewControllerDelegate* delegate() const
    {
        return dynamic_cast<SubZNPScanViewControllerDelegate*>(m_delegateObject.data());
    }
    bool isQQSimulator() const { return m_isQQSimulator; }
    void setIsQQSimulator(bool on) { m_isQQSimulator = on; }
    bool isVideoZoom() const { return m_isVideoZoom; }
    void setIsVideoZoom(bool on) { m_isVideoZoom = on; }

    platform::Label* topTitle() const { return m_topTitle; }
    platform::View* bottomItemsView() const { return m_bottomItemsView; }
    platform::Button* btnPhoto() const { return m_btnPhoto; }
    platform::Button* btnFlash() const { return m_btnFlash; }
    platform::Button* btnMyQR() const { return m_btnMyQR; }
    // Built on first use.
    platform::ScanVideoZoomView* zoomView();
    bool hasZoomView() const { return !m_zoomView.isNull(); }

    void openOrCloseFlash() override;
    void openPhoto();
    void myQRCode() {}
    void tap();

    void drawTitle();
    void drawBottomItems();
    void popAlertMsgWithScanResult(const QString& text);
    void showNextVCWithScanResult(const ScanResult& result);

    // What the scanning platform calls.
    void scanResultWithArray(const QList<ScanResult>& array) override;
    void showError(const QString& message) override;
    void cameraInitOver() override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    QPointer<QObject> m_delegateObject;
    bool m_isQQSimulator = false;
    bool m_isVideoZoom = false;
    QPointer<platform::Label> m_topTitle;
    QPointer<platform::View> m_bottomItemsView;
    QPointer<platform::Button> m_btnPhoto;
    QPointer<platform::Button> m_btnFlash;
    QPointer<platform::Button> m_btnMyQR;
    QPointer<platform::ScanVideoZoomView> m_zoomView;
};
