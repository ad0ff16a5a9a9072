// Drops clicks and keys to a window while one of its screen transitions runs.
#include "platform/ui/kernel/TransitionInputBlocker.h"

#include "platform/ui/kernel/Animation.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace platform {

TransitionInputBlocker::TransitionInputBlocker()
{
    qApp->installEventFilter(this);
}

TransitionInputBlocker* TransitionInputBlocker::instance()
{
    static QPointer<TransitionInputBlocker> blocker;
    if (!blocker)
        blocker = new TransitionInputBlocker;
    return blocker.data();
}

void TransitionInputBlocker::blockWhile(QWidget* window, Animation* animation)
{
    if (!window || !animation || !animation->isRunning())
        return;
    TransitionInputBlocker* self = instance();
    self->prune();
    self->m_blocks.append({window->window(), animation});
}

void TransitionInputBlocker::prune()
{
    m_blocks.removeIf([](const Block& b) { return !b.window || !b.animation || !b.animation->isRunning(); });
}

bool TransitionInputBlocker::isBlocking(const QWidget* window)
{
    TransitionInputBlocker* self = instance();
    self->prune();
    const QWidget* top = window ? window->window() : nullptr;
    for (const Block& b : self->m_blocks)
        if (b.window == top)
            return true;
    return false;
}

namespace {

// The receiver among our own widgets, found by address alone: input passes
// here on its way to the web engine's own objects too (a page torn down with
// the keys hands them a Tab), objects built without RTTI that must not be
// called into.
QWidget* amongOurWidgets(const QObject* watched)
{
    const QWidgetList all = QApplication::allWidgets();
    for (QWidget* widget : all)
        if (widget == watched)
            return widget;
    return nullptr;
}

} // namespace

bool TransitionInputBlocker::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const bool release = type == QEvent::MouseButtonRelease;
    const bool key = type == QEvent::KeyPress || type == QEvent::ShortcutOverride;
    if (!press && !release && !key)
        return false;
    // Nothing to drop: the receiver is not even looked at.
    if (m_blocks.isEmpty() && !m_eatingMouse)
        return false;
    QWidget* widget = amongOurWidgets(watched);
    if (!widget)
        return false;
    if (release && m_eatingMouse) {
        // The release of a dropped press goes too, even when the
        // transition has ended meanwhile.
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            m_eatingMouse = false;
        return true;
    }
    if (m_blocks.isEmpty() || !isBlocking(widget))
        return false;
    if (press)
        m_eatingMouse = true;
    // An accepted override keeps the key from the window's shortcuts; the
    // key itself is then dropped here.
    if (type == QEvent::ShortcutOverride)
        event->accept();
    return !release;
}

} // namespace platform
