/*
 * Synthesizes input through QWindowSystemInterface so that it reaches widgets as window-system
 * events would. The finders walk shown widgets topmost first. aimAt settles pending events,
 * activates the window and converts a view's point to window coordinates. The mouse, wheel and key
 * senders share an ever-increasing timestamp and the set of held buttons. Each public action ends
 * by processing events so the test sees the outcome, and the view-based actions guard their target
 * with QPointer because processing events may delete it.
 */
#include "platform/ui/testing/TestDriver.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTextEdit>
#include <QThread>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <iterator>
#include <utility>

namespace platform {

namespace {

// Depth-first over shown widgets, with children checked before their parent and the last child
// first, so the first match is the topmost and deepest. A hidden widget cuts off its whole
// subtree. A match that always returns false visits every shown widget, and findAllByClass relies
// on this.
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

// The window system's clock for input events: moves forward with every
// event, and by the hold time of a long press.
ulong g_time = 1000000;
// The buttons currently held, sent with each mouse event. Press sets the left bit before sending,
// and release clears it before sending.
Qt::MouseButtons g_buttons;

// The window an input goes to, shown and active as after a click on it with a
// click-to-focus window manager. None when the window is not shown: a
// student cannot click it.
QWindow* readyWindow(QWidget* widget)
{
    if (!widget)
        return nullptr;
    QWidget* top = widget->window();
    if (!top->isVisible())
        return nullptr;
    QWindow* handle = top->windowHandle();
    if (!handle)
        return nullptr;
    if (QGuiApplication::focusWindow() != handle) {
        top->activateWindow();
        QWindowSystemInterface::flushWindowSystemEvents();
        // If activateWindow has not made this the focus window after the flush, activation is
        // reported straight to the window system interface.
        if (QGuiApplication::focusWindow() != handle) {
            QWindowSystemInterface::handleWindowActivated(handle, Qt::ActiveWindowFocusReason);
            QWindowSystemInterface::flushWindowSystemEvents();
        }
    }
    return handle;
}

QPoint clickPointToAppend(QWidget* field);

// Lets pending layout and activation settle before a point on a view is
// taken, as a student aims at what the screen shows: the view's centre (or,
// for a field to type into, its right end) in its window.
bool aimAt(QPointer<QWidget> view, QPoint* pos, bool toAppend = false)
{
    // The view is checked both before and after processing events, because processing can hide or
    // delete it, and the QPointer then reads null.
    if (!view || !view->isVisible())
        return false;
    TestDriver::processEvents();
    if (!view || !view->isVisible() || !readyWindow(view))
        return false;
    *pos = view->mapTo(view->window(), toAppend ? clickPointToAppend(view) : view->rect().center());
    return true;
}

// An explicit window comes first, then the application's active window, then the key window. The
// result may still be null, and readyWindow then yields no handle.
QWidget* keyTarget(QWidget* window)
{
    if (window)
        return window;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return Window::keyWindow();
}

// Delivered synchronously, so the receiver has handled the event by the time this returns. Each
// event gets the next timestamp, so a press and its release are 1 apart.
void sendMouse(QWindow* handle, QEvent::Type type, Qt::MouseButton button, const QPoint& pos)
{
    const QPointF local(pos);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        handle, ++g_time, local, handle->mapToGlobal(local), g_buttons, button, type);
}

void sendWheel(QWindow* handle, const QPoint& pos, const QPoint& pixelDelta, const QPoint& angleDelta,
               Qt::ScrollPhase phase)
{
    const QPointF local(pos);
    // Wheel events are queued by the window system; the flush delivers them now.
    QWindowSystemInterface::handleWheelEvent(handle, ++g_time, local, handle->mapToGlobal(local), pixelDelta,
                                             angleDelta, Qt::NoModifier, phase);
    QWindowSystemInterface::flushWindowSystemEvents();
}

// For example, 'a' gives 0x41, which is Qt::Key_A.
int keyForCharacter(char32_t c)
{
    // Qt's key codes are the upper-case code points for printable characters.
    return int(QChar::toUpper(c));
}

// No text is produced while Control, Alt or Meta is held. Editing keys give their control
// characters. Printable ASCII keys give the lower-case character unless Shift is held, so Key_A
// gives "a" and Shift+Key_A gives "A".
QString textForKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    case Qt::Key_Delete: return QStringLiteral("\x7f");
    case Qt::Key_Space: return QStringLiteral(" ");
    default: break;
    }
    if (key >= 0x20 && key < 0x7f) {
        const QChar c(key);
        return QString((modifiers & Qt::ShiftModifier) ? c : c.toLower());
    }
    return {};
}

// The modifier keys go down before the key and come up after it, as on a
// real keyboard.
void sendKey(QWindow* handle, int key, Qt::KeyboardModifiers modifiers, const QString& text = QString())
{
    using WSI = QWindowSystemInterface;
    // Each modifier's own press carries only the modifiers already down. With Shift+Control, the
    // Control press reports Shift. Releases run in reverse and report what remains held.
    const std::pair<Qt::KeyboardModifier, Qt::Key> mods[] = {{Qt::ShiftModifier, Qt::Key_Shift},
                                                             {Qt::ControlModifier, Qt::Key_Control},
                                                             {Qt::AltModifier, Qt::Key_Alt},
                                                             {Qt::MetaModifier, Qt::Key_Meta}};
    Qt::KeyboardModifiers down;
    for (const auto& [mod, modKey] : mods) {
        if (!(modifiers & mod))
            continue;
        WSI::handleKeyEvent<WSI::SynchronousDelivery>(handle, ++g_time, QEvent::KeyPress, modKey, down);
        down |= mod;
    }
    WSI::handleKeyEvent<WSI::SynchronousDelivery>(handle, ++g_time, QEvent::KeyPress, key, modifiers, text);
    WSI::handleKeyEvent<WSI::SynchronousDelivery>(handle, ++g_time, QEvent::KeyRelease, key, modifiers, text);
    for (auto it = std::rbegin(mods); it != std::rend(mods); ++it) {
        if (!(modifiers & it->first))
            continue;
        down &= ~Qt::KeyboardModifiers(it->first);
        WSI::handleKeyEvent<WSI::SynchronousDelivery>(handle, ++g_time, QEvent::KeyRelease, it->second, down);
    }
}

// Where a student clicks to add to a one-line field: its right end, left of
// any button inside it (the clear button). Elsewhere the centre.
QPoint clickPointToAppend(QWidget* field)
{
    auto* line = qobject_cast<QLineEdit*>(field);
    const QPoint centre = field->rect().center();
    if (!line)
        return centre;
    // Scans leftward from 3 points inside the right edge to the first x with no child there, which
    // skips a button at the right end. If children cover the whole right half, the centre is used.
    for (int x = field->width() - 3; x > centre.x(); --x) {
        if (!field->childAt(x, centre.y()))
            return QPoint(x, centre.y());
    }
    return centre;
}

}

// A null root means the key window, which may itself be null, and the callers then find nothing.
QWidget* TestDriver::rootOr(QWidget* root)
{
    return root ? root : static_cast<QWidget*>(Window::keyWindow());
}

// Button is tested before QAbstractButton so that its current title wins. An empty line edit
// reports its placeholder, so a field can be found by its hint.
QString TestDriver::textOf(const QWidget* view)
{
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
    // Requires an exact, case-sensitive match of the whole text.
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
    // The lambda collects every match and returns false, so the search never stops early. The
    // results come in search order, topmost first.
    search(root, [&](QWidget* w) {
        if (w->inherits(className))
            out << w;
        return false;
    });
    return out;
}

bool TestDriver::mousePress(QWidget* window, const QPoint& pos)
{
    QWindow* handle = readyWindow(window);
    if (!handle)
        return false;
    g_buttons |= Qt::LeftButton;
    sendMouse(handle, QEvent::MouseButtonPress, Qt::LeftButton, pos);
    processEvents();
    return true;
}

bool TestDriver::mouseMove(QWidget* window, const QPoint& pos)
{
    QWindow* handle = readyWindow(window);
    if (!handle)
        return false;
    sendMouse(handle, QEvent::MouseMove, Qt::NoButton, pos);
    processEvents();
    return true;
}

bool TestDriver::mouseRelease(QWidget* window, const QPoint& pos)
{
    QWindow* handle = readyWindow(window);
    if (!handle)
        return false;
    g_buttons &= ~Qt::MouseButtons(Qt::LeftButton);
    sendMouse(handle, QEvent::MouseButtonRelease, Qt::LeftButton, pos);
    // The next press is a new click, never the second half of a double click.
    g_time += 1000;
    processEvents();
    return true;
}

bool TestDriver::tapAt(QWidget* window, const QPoint& pos)
{
    // The release is sent only if the press was delivered.
    return mousePress(window, pos) && mouseRelease(window, pos);
}

bool TestDriver::tap(QWidget* view)
{
    QPointer<QWidget> target(view);
    QPoint pos;
    // aimAt processes events, so the view may be gone by the time it returns; target catches that
    // before its window is used.
    return aimAt(view, &pos) && target && tapAt(target->window(), pos);
}

void TestDriver::giveKeyboardTo(QWidget* window)
{
    // A null window reports the activation of no window, so none of the app's windows has the
    // keyboard.
    QWindow* handle = window ? window->window()->windowHandle() : nullptr;
    QWindowSystemInterface::handleWindowActivated(handle, Qt::ActiveWindowFocusReason);
    processEvents();
}

bool TestDriver::doubleClick(QWidget* view)
{
    QPointer<QWidget> target(view);
    QPoint pos;
    return aimAt(view, &pos) && target && doubleClickAt(target->window(), pos);
}

bool TestDriver::doubleClickAt(QWidget* window, const QPoint& pos)
{
    QWindow* handle = readyWindow(window);
    if (!handle)
        return false;
    // The first click's effects may close the window, so the guard stops the sequence. The two
    // presses are stamped only 2 apart, so they fall together as one double click.
    QPointer<QWindow> guard(handle);
    for (int click = 0; click < 2 && guard; ++click) {
        g_buttons |= Qt::LeftButton;
        sendMouse(handle, QEvent::MouseButtonPress, Qt::LeftButton, pos);
        processEvents();
        if (!guard)
            return false;
        g_buttons &= ~Qt::MouseButtons(Qt::LeftButton);
        sendMouse(handle, QEvent::MouseButtonRelease, Qt::LeftButton, pos);
        processEvents();
    }
    // This has the same effect as in mouseRelease: the next press is not joined to these clicks.
    g_time += 1000;
    return bool(guard);
}

bool TestDriver::tapText(const QString& text, QWidget* root)
{
    return tap(findByText(text, root));
}

bool TestDriver::longPressAt(QWidget* window, const QPoint& pos, double seconds)
{
    if (!mousePress(window, pos))
        return false;
    // With a manual clock the hold costs no real time, because the app clock is advanced instead.
    // Otherwise the real wait is divided by Clock::speed(), so 0.5 s at speed 2 waits 250 ms.
    const qint64 ms = qint64(seconds * 1000);
    if (Clock::isManual()) {
        Clock::advance(ms);
    } else {
        // The app's timers run on real time here: hold for real.
        QDeadlineTimer held(qint64(ms / Clock::speed()));
        while (!held.hasExpired()) {
            processEvents();
            QThread::msleep(2);
        }
        // A sleep that overran the deadline on a loaded machine must not
        // release before the timers due by then have run, as they would
        // have for a finger held that long.
        processEvents();
    }
    // The window-system timestamp also moves by the hold, so the release is stamped as if the
    // press had lasted that long.
    g_time += ulong(ms);
    return mouseRelease(window, pos);
}

bool TestDriver::longPress(QWidget* view, double seconds)
{
    QPointer<QWidget> target(view);
    QPoint pos;
    return aimAt(view, &pos) && target && longPressAt(target->window(), pos, seconds);
}

bool TestDriver::swipe(QWidget* window, const QPoint& from, const QPoint& to, int steps)
{
    if (!mousePress(window, from))
        return false;
    // At least one step is made. From (0,0) to (100,0) in 4 steps, the moves go to 25, 50, 75 and
    // 100, so the last one lands exactly on the end point.
    steps = qMax(1, steps);
    for (int i = 1; i <= steps; ++i)
        mouseMove(window, from + (to - from) * i / steps);
    return mouseRelease(window, to);
}

bool TestDriver::wheel(QWidget* window, const QPoint& pos, const QPoint& angleDelta)
{
    QWindow* handle = readyWindow(window);
    if (!handle)
        return false;
    // No pixel delta and no scroll phase, as a plain mouse wheel reports only an angle.
    sendWheel(handle, pos, QPoint(), angleDelta, Qt::NoScrollPhase);
    processEvents();
    return true;
}

bool TestDriver::wheelPixels(QWidget* window, const QPoint& pos, const QPoint& pixelDelta)
{
    QWindow* handle = readyWindow(window);
    if (!handle)
        return false;
    // A touchpad gesture: begin, the movement, end.
    sendWheel(handle, pos, QPoint(), QPoint(), Qt::ScrollBegin);
    // The movement carries the same value as both pixel and angle delta, framed by empty begin and
    // end events.
    sendWheel(handle, pos, pixelDelta, pixelDelta, Qt::ScrollUpdate);
    sendWheel(handle, pos, QPoint(), QPoint(), Qt::ScrollEnd);
    processEvents();
    return true;
}

bool TestDriver::typeText(const QString& text, QWidget* window)
{
    QWindow* handle = readyWindow(keyTarget(window));
    if (!handle)
        return false;
    // Iterates in UCS-4 so that a character outside the Basic Multilingual Plane goes as one key
    // with its full text. Newline and tab become Return and Tab keys with no text.
    for (const char32_t c : text.toUcs4()) {
        if (c == '\n')
            sendKey(handle, Qt::Key_Return, Qt::NoModifier);
        else if (c == '\t')
            sendKey(handle, Qt::Key_Tab, Qt::NoModifier);
        else
            sendKey(handle, keyForCharacter(c), Qt::NoModifier, QString::fromUcs4(&c, 1));
    }
    processEvents();
    return true;
}

bool TestDriver::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers, QWidget* window)
{
    QWindow* handle = readyWindow(keyTarget(window));
    if (!handle)
        return false;
    if (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier))
        key = Qt::Key_Backtab;
    sendKey(handle, key, modifiers, textForKey(key, modifiers));
    processEvents();
    return true;
}

bool TestDriver::type(QWidget* field, const QString& text)
{
    QPointer<QWidget> target(field);
    QPoint pos;
    if (!aimAt(field, &pos, true) || !target)
        return false;
    QWidget* window = target->window();
    return tapAt(window, pos) && typeText(text, window);
}

bool TestDriver::backspace(QWidget* field, int count)
{
    QPointer<QWidget> target(field);
    QPoint pos;
    if (!aimAt(field, &pos, true) || !target)
        return false;
    QWidget* window = target->window();
    if (!tapAt(window, pos))
        return false;
    // Each Backspace is a full press and release. A count of 0 only clicks into the field.
    for (int i = 0; i < count; ++i)
        pressKey(Qt::Key_Backspace, Qt::NoModifier, window);
    return true;
}

void TestDriver::processEvents()
{
    // Flushes queued window-system input first. DeferredDelete is then sent explicitly, because
    // processEvents alone leaves deleteLater deletions pending, and a last pass runs whatever
    // those deletions posted.
    QWindowSystemInterface::flushWindowSystemEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

double TestDriver::timeoutScale()
{
    // Read once per process. A non-number or a value below 1 gives 1, so the scale only lengthens
    // waits; 2.5 turns 3000 ms into 7500 ms.
    static const double scale = [] {
        bool ok = false;
        const double v = qEnvironmentVariable("CAMPUS_TEST_TIMEOUT_SCALE").toDouble(&ok);
        return ok && v >= 1 ? v : 1.0;
    }();
    return scale;
}

bool TestDriver::waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // The condition is checked after every event pass, and once more after the deadline, so a
    // timeout of 0 still checks it once.
    QDeadlineTimer deadline(qint64(timeoutMs * timeoutScale()));
    for (;;) {
        processEvents();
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
    // The PNG's folder is created first, and events are processed so that pending layout and
    // painting appear in the grab.
    QDir().mkpath(QFileInfo(pngPath).absolutePath());
    processEvents();
    return window->grab().save(pngPath, "PNG");
}

} // namespace platform
