/*
 * Implements View's frame, background, editing and interaction helpers by handing them to
 * ViewFrame, Layer and Accessibility. paintEvent draws the background and then the border, and
 * resizeEvent emits resized, which a ViewController uses to lay out again.
 */
#include "platform/ui/kernel/View.h"

#include "platform/ui/accessibility/Accessibility.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/kernel/ViewFrame.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTextEdit>

namespace platform {

View::View(QWidget* parent) : QWidget(parent)
{
}

void View::setFrame(QWidget* view, const QRectF& frame)
{
    view->setGeometry(ViewFrame::pixelRect(frame));
}

void View::setFrame(const QRectF& frame)
{
    setFrame(this, frame);
}

void View::setBackgroundColor(const QColor& color)
{
    Layer::setBackgroundColor(this, color);
}

QColor View::backgroundColor() const
{
    return Layer::backgroundColor(this);
}

void View::endEditing()
{
    endEditing(this);
}

void View::endEditing(QWidget* root)
{
    QWidget* focus = QApplication::focusWidget();
    // Focus is cleared only when the focused widget is root itself or inside it; focus elsewhere
    // is left alone.
    if (focus && (focus == root || root->isAncestorOf(focus)))
        Accessibility::clearFocus(focus);
}

ViewController* View::viewController() const
{
    return m_controller;
}

void View::setUserInteractionEnabled(QWidget* view, bool on)
{
    // Turning interaction off also removes focus. Turning it back on gives TabFocus only to
    // buttons that have NoFocus, so other widgets stay unfocusable.
    view->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
    if (!on)
        view->setFocusPolicy(Qt::NoFocus);
    else if (qobject_cast<QAbstractButton*>(view) && view->focusPolicy() == Qt::NoFocus)
        view->setFocusPolicy(Qt::TabFocus);   // buttons are reached by Tab
}

void View::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The background comes before the border so that the border is drawn over it.
    Layer::paintBackground(p, this);
    Layer::paintBorder(p, this);
}

void View::resizeEvent(QResizeEvent* event)
{
    // The base handler runs before the signal, so listeners see the new size.
    QWidget::resizeEvent(event);
    emit resized();
}

} // namespace platform
