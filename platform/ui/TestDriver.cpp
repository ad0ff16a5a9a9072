/*
 * Finds shown widgets and drives them with made-up input events. Every find walks the child tree
 * through search with its own test, trying the front-most children first. Taps and swipes pick
 * their target by hit testing at a window point and send mouse events straight to it. Typing sends
 * key events to a focused field. Each action ends by draining the event loop, so posted work and
 * deferred deletions have run before the caller checks state. waitUntil repeats that drain until
 * its condition holds or time runs out.
 */
#include "platform/ui/TestDriver.h"

#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextEdit>
#include <QThread>

namespace platform {

namespace {

// isVisibleTo checks only the chain between w and root. The second test also accepts a root that
// has not been shown yet but was never hidden on purpose.
bool shown(QWidget* w, QWidget* root)
{
    return w->isVisibleTo(root) && (root->isVisible() || !root->isHidden());
}

// Depth first, so a matching descendant is returned before its parent and the innermost match
// wins. Hidden subtrees are skipped whole, and the root itself is never tested.
QWidget* search(QWidget* root, const std::function<bool(QWidget*)>& match)
{
    // Later children lie on top: search them first.
    const QObjectList kids = root->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* w = qobject_cast<QWidget*>(*it);
        if (!w || w->isHidden())
            continue;
        if (QWidget* found = search(w, match))
            return found;
        if (match(w))
            return w;
    }
    return nullptr;
}

// pos is in window coordinates. Press and move carry the left button as held, release carries
// none, and a move has no button of its own.
void sendMouse(QWidget* window, QEvent::Type type, const QPoint& pos)
{
    QWidget* target = window->childAt(pos);
    if (!target)
        target = window;
    const QPoint local = target->mapFrom(window, pos);
    const QPoint global = window->mapToGlobal(pos);
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    // Mouse events propagate to parents when ignored, as on screen.
    QApplication::sendEvent(target, &e);
}

}

QWidget* TestDriver::rootOr(QWidget* root)
{
    // May still be null when there is no key window; every caller then finds nothing.
    return root ? root : static_cast<QWidget*>(Window::keyWindow());
}

QString TestDriver::textOf(const QWidget* view)
{
    // The layer's Button is tried first, so its current title is used.
    if (auto* b = qobject_cast<const Button*>(view))
        return b->currentTitle();
    if (auto* b = qobject_cast<const QAbstractButton*>(view))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(view))
        return l->text();
    if (auto* f = qobject_cast<const QLineEdit*>(view))
        return f->text().isEmpty() ? f->placeholderText() : f->text();
    if (auto* t = qobject_cast<const QTextEdit*>(view))
        return t->toPlainText();
    return {};
}

QWidget* TestDriver::findByText(const QString& text, QWidget* root)
{
    root = rootOr(root);
    if (!root)
        return nullptr;
    return search(root, [&](QWidget* w) { return textOf(w) == text; });
}

QWidget* TestDriver::findByName(const QString& name, QWidget* root)
{
    root = rootOr(root);
    if (!root)
        return nullptr;
    return search(root, [&](QWidget* w) {
        return w->accessibleName() == name || w->objectName() == name;
    });
}

QWidget* TestDriver::findByClass(const char* className, QWidget* root)
{
    root = rootOr(root);
    if (!root)
        return nullptr;
    return search(root, [&](QWidget* w) { return w->inherits(className); });
}

QList<QWidget*> TestDriver::findAllByClass(const char* className, QWidget* root)
{
    QList<QWidget*> out;
    root = rootOr(root);
    if (!root)
        return out;
    // The test always answers false, so search visits every shown widget and out collects all
    // matches, descendants before their parents.
    search(root, [&](QWidget* w) {
        if (w->inherits(className))
            out << w;
        return false;
    });
    return out;
}

bool TestDriver::tapAt(QWidget* window, const QPoint& pos)
{
    if (!window)
        return false;
    sendMouse(window, QEvent::MouseButtonPress, pos);
    sendMouse(window, QEvent::MouseButtonRelease, pos);
    processEvents();
    return true;
}

bool TestDriver::tap(QWidget* view)
{
    // Returns true whenever the tap is sent, even if another widget at that point takes it.
    if (!view || !shown(view, view->window()))
        return false;
    QWidget* window = view->window();
    return tapAt(window, view->mapTo(window, view->rect().center()));
}

bool TestDriver::tapText(const QString& text, QWidget* root)
{
    return tap(findByText(text, root));
}

void TestDriver::type(QWidget* field, const QString& text)
{
    if (!field)
        return;
    QApplication::setActiveWindow(field->window());
    field->setFocus(Qt::MouseFocusReason);
    // Each character goes as a press and release with key code 0 and the character as text, so the
    // field inserts it through its normal key handling.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
    processEvents();
}

void TestDriver::backspace(QWidget* field, int count)
{
    if (!field)
        return;
    QApplication::setActiveWindow(field->window());
    field->setFocus(Qt::MouseFocusReason);
    for (int i = 0; i < count; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(field, &press);
    }
    processEvents();
}

void TestDriver::swipe(QWidget* window, const QPoint& from, const QPoint& to, int steps)
{
    if (!window)
        return;
    // The target is fixed at the start point for the whole gesture, so every move reaches that
    // widget even after the pointer leaves it.
    QWidget* target = window->childAt(from);
    if (!target)
        target = window;
    auto send = [&](QEvent::Type type, const QPoint& pos) {
        const QPoint local = target->mapFrom(window, pos);
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                                            : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(local), QPointF(window->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    };
    send(QEvent::MouseButtonPress, from);
    for (int i = 1; i <= steps; ++i)
        send(QEvent::MouseMove, from + (to - from) * i / steps);
    send(QEvent::MouseButtonRelease, to);
    processEvents();
}

void TestDriver::processEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The plain passes do not run deferred deletions, so they are forced here. The second pass
    // handles anything the deletions posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool TestDriver::waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        processEvents();
        // The condition is checked before the deadline, so even a zero timeout tests it once after
        // a drain.
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
}

bool TestDriver::render(QWidget* window, const QString& pngPath)
{
    if (!window)
        return false;
    // Creates the target folder first. Draining events before the grab lets pending layout and
    // painting take effect.
    QDir().mkpath(QFileInfo(pngPath).absolutePath());
    processEvents();
    return window->grab().save(pngPath, "PNG");
}

} // namespace platform
