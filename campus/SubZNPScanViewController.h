#pragma once

#include "platform/services/ScanResult.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

// The code scanner; until the camera preview arrives it only keeps what its
// opener sets: the delegate that receives the first result and the two
// flags for the bottom bar and the zoom slider.
class SubZNPScanViewController : public platform::ViewController {
    Q_OBJECT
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

private:
    QPointer<QObject> m_delegateObject;
    bool m_isQQSimulator = false;
    bool m_isVideoZoom = false;
};
