#pragma once

#include <QColor>

class QPainter;
class QWidget;

// Corner radius, border and background of any view, kept as properties of
// the widget so that every control paints them the same way. A radius also
// clips the view's children (a mask that follows the view's size).
namespace platform {

class Layer {
public:
    static void setCornerRadius(QWidget* view, qreal radius);
    static qreal cornerRadius(const QWidget* view);
    static void setMasksToBounds(QWidget* view, bool clip);
    static bool masksToBounds(const QWidget* view);
    static void setBorder(QWidget* view, const QColor& color, qreal width);
    static qreal borderWidth(const QWidget* view);
    static QColor borderColor(const QWidget* view);
    static void setBackgroundColor(QWidget* view, const QColor& color);
    static QColor backgroundColor(const QWidget* view);

    // Used by the controls' paint events.
    static void paintBackground(QPainter& painter, const QWidget* view);
    static void paintBorder(QPainter& painter, const QWidget* view);
};

} // namespace platform
