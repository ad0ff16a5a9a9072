#pragma once

#include "platform/services/ScanViewStyle.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/DisplayLink.h"
#include "platform/ui/kernel/View.h"

#include <QImage>
#include <QPointer>

// The scanner's picture: the camera's newest frame filling the view, and over
// it the scan window as its style says (dimmed surround, outline, corner
// marks, the moving line), with "相机启动中" while the camera starts.
namespace platform {

class ScanView : public View {
    Q_OBJECT
public:
    explicit ScanView(const ScanViewStyle& style, QWidget* parent = nullptr);

    ScanViewStyle style() const { return m_style; }
    // The scan window in the view's coordinates.
    static QRectF scanRect(const QSizeF& viewSize, const ScanViewStyle& style);
    QRectF scanRect() const { return scanRect(size(), m_style); }

    void setFrameImage(const QImage& frame);
    QImage frameImage() const { return m_frame; }

    void startDeviceReadyingWithText(const QString& text);
    void stopDeviceReadying();
    bool isDeviceReadying() const;

    void startScanAnimation();
    void stopScanAnimation();
    bool isAnimating() const { return !m_link.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutReadying();

    ScanViewStyle m_style;
    QImage m_frame;
    QImage m_lineImage;
    QPointer<DisplayLink> m_link;
    qreal m_linePhase = 0;   // 0 at the window's top, 1 at its bottom
    QPointer<ActivityIndicator> m_indicator;
    QPointer<Label> m_readyLabel;
};

} // namespace platform
