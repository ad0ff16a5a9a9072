#pragma once

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>

class QWidget;
namespace platform { class ViewController; }

// Shared view helpers of the screens.
// The view clips its content to its bounds and gets the corner radius.
void setCornerRadius(QWidget* view, float radius);
// A 0.5-point border of the colour.
void setBorderLineWithColor(QWidget* view, const QColor& color);
// Word-wrapped text size within `size`, each side raised to a whole point.
QSizeF calculateSize(const QString& text, const QSizeF& size, const QFont& font);
// The screen that shows a view, or none.
platform::ViewController* viewController(QWidget* view);
// While the keyboard is shown, a tap on the background of the screen's view
// (not on a button, field or other control) ends editing.
void setupForDismissKeyboard(platform::ViewController* screen);
