#include "platform/ui/overlays/OverlayView.h"

#include "platform/ui/accessibility/Accessibility.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/KeyCommands.h"
#include "platform/ui/kernel/Window.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

namespace {

// The shown overlays under `view`, topmost first: those on the window and
// those a screen put into its own view.
void shownOverlays(QWidget* view, QList<OverlayView*>& out)
{
    const QObjectList children = view->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (!child || child->isWindow() || child->isHidden())
            continue;
        shownOverlays(child, out);
        if (auto* overlay = qobject_cast<OverlayView*>(child))
            out << overlay;
    }
}

// Keys go to the topmost shown overlay of the window that takes them.
bool overlayKeys(QWidget* window, QKeyEvent* event)
{
    QList<OverlayView*> overlays;
    shownOverlays(window, overlays);
    for (OverlayView* overlay : std::as_const(overlays))
        if (overlay->keyCommand(event))
            return true;
    // Alt+Left is the screens' "back": while an alert, sheet or picker is in
    // front, the screen behind it is out of reach, as it is for the mouse.
    const bool back = event->key() == Qt::Key_Left
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
    if (back)
        for (OverlayView* overlay : std::as_const(overlays))
            if (overlay->holdsKeyboard())
                return true;
    return false;
}

}

OverlayView::OverlayView(QWidget* host) : QWidget(host ? host : Window::keyWindow())
{
    static bool keysInstalled = false;
    if (!keysInstalled) {
        keysInstalled = true;
        KeyCommands::addHandler(KeyCommands::Overlays, overlayKeys);
    }
    if (QWidget* h = parentWidget()) {
        setGeometry(h->rect());
        h->installEventFilter(this);
    }
    // On the window itself it is the window's, not a screen's.
    if (qobject_cast<Window*>(parentWidget()))
        Window::markAsWindowOverlay(this);
    hide();
}

void OverlayView::present()
{
    if (QWidget* h = parentWidget())
        setGeometry(h->rect());
    show();
    raise();
    if (auto* w = qobject_cast<Window*>(parentWidget()))
        w->raiseOverlays();
    // The control behind must not keep the keys (Space would press it);
    // Return and Esc still reach this overlay's own commands.
    QWidget* focus = QApplication::focusWidget();
    if (holdsKeyboard() && !(focus && (focus == this || isAncestorOf(focus)))) {
        // ...and gets the keys back when this goes.
        m_returnFocus = focus;
        setFocus(Qt::OtherFocusReason);
    }
}

void OverlayView::removeFromHost()
{
    if (m_removed)
        return;
    m_removed = true;
    hide();
    if (!QApplication::focusWidget())
        giveKeysBack();
    emit removed();
    deleteLater();
}

void OverlayView::giveKeysBack()
{
    QWidget* back = m_returnFocus.data();
    m_returnFocus = nullptr;
    QWidget* focus = QApplication::focusWidget();
    if (back && back->isVisible() && back->isEnabled() && back->focusPolicy() != Qt::NoFocus
        && !isAncestorOf(back)) {
        back->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (focus && (focus == this || isAncestorOf(focus)))
        Accessibility::clearFocus(focus);
}

bool OverlayView::focusNextPrevChild(bool next)
{
    // Qt moves the keys of a view being hidden on to the next control, which
    // would be one of the screen behind: they go back where they were instead.
    if (isHidden()) {
        giveKeysBack();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

bool OverlayView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        hostResized();
    }
    return QWidget::eventFilter(watched, event);
}

bool OverlayView::keyCommand(QKeyEvent*)
{
    return false;
}

bool OverlayView::buttonKeys(QKeyEvent* event, const QList<Button*>& buttons, int preferred, int cancel)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QList<Button*> shown;
    for (Button* b : buttons)
        if (b && b->isVisible() && b->isEnabled())
            shown << b;
    if (shown.isEmpty())
        return false;
    const int focused = int(shown.indexOf(qobject_cast<Button*>(QApplication::focusWidget())));
    auto press = [&](int index) {
        Button* b = index >= 0 && index < buttons.size() ? buttons[index] : nullptr;
        if (b && b->isVisible() && b->isEnabled())
            b->click();
        return true;
    };
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (focused >= 0) {
            shown[focused]->click();
            return true;
        }
        return preferred >= 0 ? press(preferred) : false;
    case Qt::Key_Escape:
        return cancel >= 0 ? press(cancel) : false;
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Right: {
        const bool back = event->key() == Qt::Key_Up || event->key() == Qt::Key_Left;
        int next = focused < 0 ? (back ? int(shown.size()) - 1 : 0)
                               : (focused + (back ? -1 : 1) + int(shown.size())) % int(shown.size());
        shown[next]->setFocus(Qt::TabFocusReason);
        return true;
    }
    default:
        return false;
    }
}

void OverlayView::paintEvent(QPaintEvent*)
{
    if (m_dim.alpha() == 0)
        return;
    QPainter p(this);
    p.setOpacity(m_opacity);
    p.fillRect(rect(), m_dim);
}

void OverlayView::mousePressEvent(QMouseEvent* e)
{
    e->accept();
}

void OverlayView::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    if (rect().contains(e->position().toPoint()))
        emit backgroundTapped();
}

} // namespace platform
