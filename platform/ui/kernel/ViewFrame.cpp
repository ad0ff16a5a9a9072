/*
 * Positions widgets by edge, size or centre. Each setter builds a fractional frame from the
 * widget's current whole-point geometry plus the one changed value. It then hands that frame to
 * place, which rounds the frame, keeps hairlines and calls setGeometry. Scaling stores the
 * unscaled size and the factor as dynamic properties on the widget.
 */
#include "platform/ui/kernel/ViewFrame.h"

#include <QSizeF>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace platform {

namespace {

// A side thinner than a pixel (a hairline) is one pixel, the one that holds
// its middle: rounded, a half-point line at a half point would vanish, and
// one along a far edge would fall just outside its container.
QRect keepingHairlines(QRect pixels, const QRectF& frame)
{
    // Example: x 99.6, width 0.4 has its centre at 99.8, so it becomes column 99, one pixel wide.
    if (frame.width() > 0 && frame.width() < 1)
        pixels = QRect(int(std::floor(frame.center().x())), pixels.y(), 1, pixels.height());
    if (frame.height() > 0 && frame.height() < 1)
        pixels = QRect(pixels.x(), int(std::floor(frame.center().y())), pixels.width(), 1);
    return pixels;
}

// Both properties live on the widget itself; the base size is written on the first setScale and is
// not cleared in this file.
constexpr const char* kScale = "platformScale";
constexpr const char* kBaseSize = "platformUnscaledSize";

// Frames are kept in whole points, as the widgets hold them; a centre falls
// on the nearest whole point for the view's size.
void place(QWidget* view, const QRectF& frame)
{
    view->setGeometry(keepingHairlines(QRect(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()),
                                             qRound(frame.height())),
                                       frame));
}

}

QRect ViewFrame::pixelRect(const QRectF& frame)
{
    return keepingHairlines(frame.toRect(), frame);
}

void ViewFrame::setLeft(QWidget* view, qreal x)
{
    place(view, QRectF(x, view->y(), view->width(), view->height()));
}

void ViewFrame::setTop(QWidget* view, qreal y)
{
    place(view, QRectF(view->x(), y, view->width(), view->height()));
}

void ViewFrame::setRight(QWidget* view, qreal right)
{
    // Keeps the current whole-point width: right 100 with width 30 gives x 70.
    place(view, QRectF(right - view->width(), view->y(), view->width(), view->height()));
}

void ViewFrame::setBottom(QWidget* view, qreal bottom)
{
    place(view, QRectF(view->x(), bottom - view->height(), view->width(), view->height()));
}

void ViewFrame::setWidth(QWidget* view, qreal width)
{
    place(view, QRectF(view->x(), view->y(), width, view->height()));
}

void ViewFrame::setHeight(QWidget* view, qreal height)
{
    place(view, QRectF(view->x(), view->y(), view->width(), height));
}

void ViewFrame::setSize(QWidget* view, qreal width, qreal height)
{
    place(view, QRectF(view->x(), view->y(), width, height));
}

QPointF ViewFrame::center(const QWidget* view)
{
    return QRectF(view->geometry()).center();
}

void ViewFrame::setCenter(QWidget* view, const QPointF& c)
{
    // An odd width centres on a half point: width 31 at centre 50 gives left 34.5, which qRound
    // makes 35.
    place(view, QRectF(c.x() - view->width() / 2.0, c.y() - view->height() / 2.0, view->width(),
                       view->height()));
}

void ViewFrame::setCenterX(QWidget* view, qreal x)
{
    setCenter(view, QPointF(x, center(view).y()));
}

void ViewFrame::setCenterY(QWidget* view, qreal y)
{
    setCenter(view, QPointF(center(view).x(), y));
}

void ViewFrame::insetInContainer(QWidget* view, const QMarginsF& insets)
{
    const QWidget* container = view->parentWidget();
    // A view with no parent is left where it is.
    if (!container)
        return;
    place(view, QRectF(container->rect()).marginsRemoved(insets));
}

void ViewFrame::setScale(QWidget* view, qreal s)
{
    const QVariant base = view->property(kBaseSize);
    // The first call records the current size, and later calls scale from it, so setScale(2) then
    // setScale(1) returns the original size.
    const QSizeF unscaled = base.isValid() ? base.toSizeF() : QSizeF(view->size());
    if (!base.isValid())
        view->setProperty(kBaseSize, unscaled);
    view->setProperty(kScale, s);
    // The centre comes from the rounded geometry, so repeated scaling can shift it by up to half a
    // point.
    const QPointF c = center(view);
    const QSizeF size = unscaled * s;
    place(view, QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height()));
}

qreal ViewFrame::scale(const QWidget* view)
{
    const QVariant s = view->property(kScale);
    // A view that was never scaled reports 1.
    return s.isValid() ? s.toReal() : 1.0;
}

} // namespace platform
