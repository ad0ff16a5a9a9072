#pragma once

#include "platform/services/ScanResult.h"
#include "platform/services/ScanViewStyle.h"
#include "platform/ui/kernel/ViewController.h"

#include <QPointer>

// The code scanner; until the camera preview arrives it only keeps what its
// opener sets: the style, the delegate that receives the first result and
// the two flags for the bottom bar and the zoom slider.
class SubZNPScanViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(ScanViewStyle style MEMBER m_style)
    Q_PROPERTY(QObject* scanDelegate READ scanDelegate WRITE setScanDelegate)
    Q_PROPERTY(bool isQQSimulator MEMBER m_isQQSimulator)
    Q_PROPERTY(bool isVideoZoom MEMBER m_isVideoZoom)
public:
    explicit SubZNPScanViewController(QObject* parent = nullptr) : platform::ViewController(parent) {}

    // The opener is a QObject that also adopts SubZNPScanViewControllerDelegate.
    QObject* scanDelegate() const { return m_delegateObject; }
    void setScanDelegate(QObject* object) { m_delegateObject = object; }
    SubZNPScanViewControllerDelegate* delegate() const
    {
        return dynamic_cast<SubZNPScanViewControllerDelegate*>(m_delegateObject.data());
    }
    bool isQQSimulator() const { return m_isQQSimulator; }
    bool isVideoZoom() const { return m_isVideoZoom; }
    ScanViewStyle style() const { return m_style; }

private:
    ScanViewStyle m_style;
    QPointer<QObject> m_delegateObject;
    bool m_isQQSimulator = false;
    bool m_isVideoZoom = false;
};
