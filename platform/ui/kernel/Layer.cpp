/*
 * Stores corner radius, clipping, border and background on a widget as dynamic properties, and
 * paints the background and border from them for the widget's own paint code to call. Clipping is
 * a widget mask: one shared event filter rebuilds it on every resize, so the rounded outline
 * follows the size.
 */
#include "platform/ui/kernel/Layer.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace platform {

namespace {

// Keeps the rounded mask in step with the view's size.
class MaskFollower : public QObject {
public:
    using QObject::QObject;
    static MaskFollower* instance()
    {
        static MaskFollower* f = new MaskFollower;
        return f;
    }
    static void apply(QWidget* w)
    {
        const qreal r = Layer::cornerRadius(w);
        // A mask is set only when the radius is positive, clipping is on and the view has a size;
        // otherwise any earlier mask is removed.
        if (r <= 0 || !Layer::masksToBounds(w) || w->size().isEmpty()) {
            w->clearMask();
            return;
        }
        QPainterPath path;
        path.addRoundedRect(QRectF(w->rect()), r, r);
        // Converted through a polygon, so the mask's curved corners are stepped to whole pixels.
        w->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            apply(static_cast<QWidget*>(o));
        return false;
    }
};

} // namespace

void Layer::setCornerRadius(QWidget* view, qreal radius)
{
    view->setProperty("platformCornerRadius", radius);
    // Removed first so a view never carries the filter twice, and a radius of 0 leaves it with
    // none.
    view->removeEventFilter(MaskFollower::instance());
    if (radius > 0)
        view->installEventFilter(MaskFollower::instance());
    MaskFollower::apply(view);
    view->update();
}

qreal Layer::cornerRadius(const QWidget* view)
{
    return view->property("platformCornerRadius").toReal();
}

void Layer::setMasksToBounds(QWidget* view, bool clip)
{
    view->setProperty("platformMasksToBounds", clip);
    // The resize filter is installed only by setCornerRadius, so clipping turned on without a
    // radius leaves no mask until a radius is given.
    MaskFollower::apply(view);
}

bool Layer::masksToBounds(const QWidget* view)
{
    return view->property("platformMasksToBounds").toBool();
}

void Layer::setBorder(QWidget* view, const QColor& color, qreal width)
{
    view->setProperty("platformBorderColor", color);
    view->setProperty("platformBorderWidth", width);
    view->update();
}

qreal Layer::borderWidth(const QWidget* view)
{
    return view->property("platformBorderWidth").toReal();
}

QColor Layer::borderColor(const QWidget* view)
{
    return view->property("platformBorderColor").value<QColor>();
}

void Layer::setBackgroundColor(QWidget* view, const QColor& color)
{
    view->setProperty("platformBackgroundColor", color);
    view->update();
}

QColor Layer::backgroundColor(const QWidget* view)
{
    const QVariant v = view->property("platformBackgroundColor");
    // An unset colour reads as transparent, which paintBackground treats as nothing to draw.
    return v.isValid() ? v.value<QColor>() : QColor(Qt::transparent);
}

void Layer::paintBackground(QPainter& painter, const QWidget* view)
{
    const QColor bg = backgroundColor(view);
    if (bg.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bg);
    const qreal r = cornerRadius(view);
    if (r > 0)
        painter.drawRoundedRect(QRectF(view->rect()), r, r);
    else
        painter.drawRect(view->rect());
    painter.restore();
}

void Layer::paintBorder(QPainter& painter, const QWidget* view)
{
    const qreal w = borderWidth(view);
    if (w <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(borderColor(view), w));
    // Inset by half the pen width so the stroke lies inside the view: width 2 on a 100 by 40 view
    // draws along (1, 1, 98, 38).
    const QRectF r = QRectF(view->rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
    const qreal radius = cornerRadius(view);
    if (radius > 0)
        painter.drawRoundedRect(r, radius, radius);
    else
        painter.drawRect(r);
    painter.restore();
}

} // namespace platform
