#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRectF>

class QRect;
class QWidget;

// Frame arithmetic on any view: one edge, the size or the centre at a time,
// and a view inset in its container. A scale transform enlarges a view
// about its centre; its untransformed size is kept, so the scale can be set
// back to 1 and the centre stays where it is.
namespace platform {

class ViewFrame {
public:
    static void setLeft(QWidget* view, qreal x);
    static void setTop(QWidget* view, qreal y);
    static void setRight(QWidget* view, qreal right);     // keeps the width
    static void setBottom(QWidget* view, qreal bottom);   // keeps the height
    static void setWidth(QWidget* view, qreal width);
    static void setHeight(QWidget* view, qreal height);
    static void setSize(QWidget* view, qreal width, qreal height);
    static void setCenter(QWidget* view, const QPointF& centre);
    static QPointF center(const QWidget* view);
    static void setCenterX(QWidget* view, qreal x);
    static void setCenterY(QWidget* view, qreal y);
    // Fills the container (the view's parent) less the insets.
    static void insetInContainer(QWidget* view, const QMarginsF& insets);

    static void setScale(QWidget* view, qreal scale);

    // A frame in points as the whole pixels a widget holds, rounded as
    // QRectF::toRect() rounds, except that a side thinner than a pixel (a
    // hairline) is the one pixel holding its middle. Every frame setter and
    // painted hairline goes through here.
    static QRect pixelRect(const QRectF& frame);
    static qreal scale(const QWidget* view);
};

} // namespace platform
