/*
 * Paints the scanner screen: the newest camera frame scaled to cover the view, a dimmed surround
 * outside the scan window, an optional outline, four corner marks and, while a DisplayLink runs, a
 * line image sweeping downward. scanRect derives the window from the view size and the style, and
 * both painting and the layout of the readying indicator use it. The indicator and its label are
 * made on the first start and afterwards only shown or hidden.
 */
#include "platform/services/ScanView.h"

#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/DisplayLink.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Image.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace platform {

namespace {
constexpr qreal kLineSeconds = 2.0;   // one sweep of the moving line
}

ScanView::ScanView(const ScanViewStyle& style, QWidget* parent) : View(parent), m_style(style)
{
    setBackgroundColor(Qt::black);
    // Without an animation image m_lineImage stays null, and paintEvent then draws no sweeping
    // line even while animating.
    if (!style.animationImage.isEmpty())
        m_lineImage = Image::named(style.animationImage).pixmap().toImage();
}

QRectF ScanView::scanRect(const QSizeF& viewSize, const ScanViewStyle& style)
{
    // Worked example: a 375×667 view with inset 60, whRatio 1 and centerUpOffset 44 gives w 255, h
    // 255 and top 333.5 − 127.5 − 44 = 162. A whRatio of 1.5 would instead give h = trunc(255 /
    // 1.5) = 170.
    const qreal inset = std::trunc(style.xScanRetangleOffset);
    const qreal w = viewSize.width() - 2 * inset;
    const qreal h = style.whRatio == 1 ? w : std::trunc(w / style.whRatio);
    const qreal top = viewSize.height() / 2 - h / 2 - style.centerUpOffset;
    return QRectF(inset, top, w, h);
}

void ScanView::setFrameImage(const QImage& frame)
{
    m_frame = frame;
    update();
}

void ScanView::startDeviceReadyingWithText(const QString& text)
{
    // The indicator and label are created once and reused; stopDeviceReadying only hides them.
    if (!m_indicator) {
        m_indicator = new ActivityIndicator(ActivityIndicator::WhiteLarge, this);
        m_readyLabel = new Label(this);
        m_readyLabel->setTextColor(Qt::white);
        m_readyLabel->setFont(Font::systemFont(15));
        m_readyLabel->setTextAlignment(Qt::AlignHCenter);
    }
    m_readyLabel->setText(text);
    m_readyLabel->show();
    m_indicator->show();
    m_indicator->startAnimating();
    layoutReadying();
}

void ScanView::stopDeviceReadying()
{
    if (m_indicator) {
        m_indicator->stopAnimating();
        m_indicator->hide();
        m_readyLabel->hide();
    }
}

bool ScanView::isDeviceReadying() const
{
    // Readying is judged by the label's visibility, so this is false before the first start.
    return m_readyLabel && m_readyLabel->isVisible();
}

void ScanView::layoutReadying()
{
    if (!m_indicator)
        return;
    const QRectF window = scanRect();
    const QPointF c = window.center();
    // The 36-px indicator is centred horizontally with its centre 12 px above the window centre;
    // the label sits 10 px below the centre and spans the window width.
    m_indicator->setGeometry(QRectF(c.x() - 18, c.y() - 30, 36, 36).toRect());
    m_readyLabel->setGeometry(QRectF(window.left(), c.y() + 10, window.width(), 24).toRect());
}

void ScanView::startScanAnimation()
{
    // Does nothing for AnimationNone or when a link already runs, so repeated calls keep a single
    // link.
    if (m_style.anmiationStyle == ScanViewStyle::AnimationNone || m_link)
        return;
    // The callback holds a QPointer, so a tick arriving after the view is destroyed does nothing.
    QPointer<ScanView> self(this);
    m_link = DisplayLink::create(this, [self](DisplayLink* link) {
        if (!self)
            return;
        // The phase grows by frame time over the 2 s sweep and wraps at 1. For example, a 1/60 s
        // frame adds about 0.0083, so the line restarts at the top every 120 frames.
        self->m_linePhase = std::fmod(self->m_linePhase + link->duration() / kLineSeconds, 1.0);
        self->update();
    });
}

void ScanView::stopScanAnimation()
{
    if (m_link)
        m_link->invalidate();
    // Clearing m_link makes isAnimating false, and the repaint leaves out the line.
    m_link = nullptr;
    update();
}

void ScanView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    layoutReadying();
}

void ScanView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!m_frame.isNull()) {
        // The frame fills the view, cut at the sides that stick out.
        const QSizeF shown = QSizeF(m_frame.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Centring splits the overflow equally between the sides: a 640×480 frame in a 375×667
        // view scales to about 889×667 and starts at x ≈ −257.
        p.drawImage(QRectF((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(),
                           shown.height()),
                    m_frame);
    }
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF window = scanRect();

    QPainterPath outside;
    outside.addRect(rect());
    QPainterPath inside;
    inside.addRect(window);
    // Subtracting the window from the full rect leaves a ring, so only the surround takes the
    // dimming colour and the window stays clear.
    p.fillPath(outside.subtracted(inside), m_style.notRecoginitonArea);

    if (m_style.isNeedShowRetangle) {
        p.setPen(QPen(m_style.colorRetangleLine, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(window);
    }

    // Corner marks: each corner one horizontal and one vertical arm, drawn
    // outside, on, or inside the outline.
    const qreal lw = m_style.photoframeLineW;
    // out moves the marks outward from the window. With a 6-px line it is +2 for outer, 0 for on
    // and −3 for inner.
    qreal out = 0;
    switch (m_style.photoframeAngleStyle) {
    case ScanViewStyle::CornerOuter: out = lw / 3; break;
    case ScanViewStyle::CornerOn: out = 0; break;
    case ScanViewStyle::CornerInner: out = -lw / 2; break;
    }
    const QRectF marks = window.adjusted(-out, -out, out, out);
    const qreal aw = m_style.photoframeAngleW, ah = m_style.photoframeAngleH;
    p.setPen(QPen(m_style.colorAngle, lw, Qt::SolidLine, Qt::FlatCap));
    // dx and dy point each arm from its corner toward the inside of the window.
    const struct { QPointF corner; qreal dx, dy; } corners[] = {
        {marks.topLeft(), 1, 1}, {marks.topRight(), -1, 1}, {marks.bottomLeft(), 1, -1}, {marks.bottomRight(), -1, -1}};
    for (const auto& c : corners) {
        // Arms reach from the outer edge of the line so the corner is closed.
        const QPointF start = c.corner - QPointF(c.dx * lw / 2, c.dy * lw / 2);
        p.drawLine(start, start + QPointF(c.dx * aw, 0));
        p.drawLine(start, start + QPointF(0, c.dy * ah));
    }

    if (isAnimating() && !m_lineImage.isNull()) {
        // The line image is scaled to the window width, keeping its aspect ratio, but is never
        // thinner than 2 px. Phase 1 puts the line's bottom on the window's bottom edge.
        const qreal lineHeight = std::max<qreal>(2, m_lineImage.height() * window.width() / m_lineImage.width());
        const qreal y = window.top() + (window.height() - lineHeight) * m_linePhase;
        p.save();
        // The clip keeps the line inside the window, and restore removes the clip afterwards.
        p.setClipRect(window);
        p.drawImage(QRectF(window.left(), y, window.width(), lineHeight), m_lineImage);
        p.restore();
    }
}

} // namespace platform
