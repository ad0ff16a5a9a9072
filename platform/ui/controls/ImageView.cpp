/*
 * Draws one Image inside the widget's bounds. paintEvent clips to Layer's corner radius, paints
 * the background, computes a target rectangle from the content mode, draws the image, and then
 * paints the border with clipping turned off. setImage and setContentMode only store the value and
 * schedule a repaint.
 */
#include "platform/ui/controls/ImageView.h"

#include "platform/ui/kernel/Layer.h"
#include "platform/ui/kernel/ViewFrame.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {

ImageView::ImageView(QWidget* parent) : QWidget(parent)
{
    // Clicks pass through to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// An image given at construction also sizes the view to it.
ImageView::ImageView(const Image& image, QWidget* parent) : ImageView(parent)
{
    m_image = image;
    if (!image.isNull())
        resize(image.size().toSize());
}

void ImageView::setImage(const Image& image)
{
    m_image = image;
    update();
}

void ImageView::setCornerRadius(qreal radius)
{
    // A radius always turns masking on, and paintEvent then clips to the rounded shape.
    Layer::setCornerRadius(this, radius);
    Layer::setMasksToBounds(this, true);
}

void ImageView::setBackgroundColor(const QColor& color)
{
    Layer::setBackgroundColor(this, color);
}

void ImageView::sizeToFit()
{
    if (!m_image.isNull())
        resize(m_image.size().toSize());
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal radius = Layer::cornerRadius(this);
    if (radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), radius, radius);
        p.setClipPath(clip);
    }
    Layer::paintBackground(p, this);
    if (!m_image.isNull()) {
        const QRectF bounds(rect());
        QSizeF s = m_image.size();
        QRectF target = bounds;
        // Bounds 200×100 with a 400×400 image: AspectFit gives 100×100 centred at x 50; AspectFill
        // gives 200×200 centred, top at -50, with the overflow clipped. The other modes keep the
        // natural size, centre it, and then pin one edge.
        switch (m_mode) {
        case ScaleToFill:
            break;
        case ScaleAspectFit:
        case ScaleAspectFill:
            s.scale(bounds.size(), m_mode == ScaleAspectFit ? Qt::KeepAspectRatio
                                                            : Qt::KeepAspectRatioByExpanding);
            target = QRectF(QPointF(0, 0), s);
            target.moveCenter(bounds.center());
            break;
        default: {
            target = QRectF(QPointF(0, 0), s);
            target.moveCenter(bounds.center());
            if (m_mode == Top) target.moveTop(0);
            if (m_mode == Bottom) target.moveBottom(bounds.bottom());
            if (m_mode == Left) target.moveLeft(0);
            if (m_mode == Right) target.moveRight(bounds.right());
            break;
        }
        }
        // ScaleToFill and AspectFit never leave the bounds; the other modes can, so they get
        // clipped.
        if (m_mode != ScaleToFill && m_mode != ScaleAspectFit)
            p.setClipRect(bounds, Qt::IntersectClip);
        m_image.draw(p, target);
    }
    // The border is drawn outside the content clip, over the edges.
    p.setClipping(false);
    Layer::paintBorder(p, this);
}

void ImageView::setFrame(const QRectF& frame)
{
    setGeometry(ViewFrame::pixelRect(frame));
}

} // namespace platform
