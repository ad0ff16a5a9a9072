#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>

// Drives screens the way a student does, for screen tests. Every click, drag,
// wheel turn and key goes to the top-level window's QWindow as the window
// system delivers it, so Qt's own routing picks the receiver, moves the focus
// on a press, runs the application's event filters and sends the release to
// the widget that took the press. Nothing here sets a field's text or the
// focus. Positions are in window points (device-independent pixels).
//
// Finding: a shown view by its text, accessible or object name, or class.
// Searches start at the key window unless a root is given.
namespace platform {

class TestDriver {
public:
    static QWidget* findByText(const QString& text, QWidget* root = nullptr);
    static QWidget* findByName(const QString& name, QWidget* root = nullptr);  // accessible or object name
    static QWidget* findByClass(const char* className, QWidget* root = nullptr);
    template <class T> static T* find(QWidget* root = nullptr)
    {
        return qobject_cast<T*>(findByClass(T::staticMetaObject.className(), root));
    }
    static QList<QWidget*> findAllByClass(const char* className, QWidget* root = nullptr);
    static QString textOf(const QWidget* view);   // label, button title, field text

    // A click at the view's centre; whatever lies on top there takes it.
    // False when the view is missing or not shown.
    static bool tap(QWidget* view);
    static bool tapAt(QWidget* window, const QPoint& pos);
    static bool tapText(const QString& text, QWidget* root = nullptr);
    // Two clicks as close together as a hand makes them, so that the window
    // system reports the second press as a double click. Whatever the first
    // click opens may lie under the second.
    static bool doubleClick(QWidget* view);
    static bool doubleClickAt(QWidget* window, const QPoint& pos);
    // A press held `seconds`, on the app clock when it is manual (no real wait).
    static bool longPress(QWidget* view, double seconds = 0.5);
    static bool longPressAt(QWidget* window, const QPoint& pos, double seconds = 0.5);
    // Press, moves in `steps`, release.
    static bool swipe(QWidget* window, const QPoint& from, const QPoint& to, int steps = 8);
    // A mouse wheel turn (angle in eighths of a degree, 120 a notch; positive
    // y turns away from the student) or a touchpad scroll (pixel delta, sent
    // as begin, update, end), at a point of the window.
    static bool wheel(QWidget* window, const QPoint& pos, const QPoint& angleDelta);
    static bool wheelPixels(QWidget* window, const QPoint& pos, const QPoint& pixelDelta);

    // Single mouse steps, for gestures a test times itself.
    static bool mousePress(QWidget* window, const QPoint& pos);
    static bool mouseMove(QWidget* window, const QPoint& pos);
    static bool mouseRelease(QWidget* window, const QPoint& pos);

    // Clicks into the field (just past its text, so typing appends), then
    // types one key per character into whatever has the focus.
    static bool type(QWidget* field, const QString& text);
    static bool backspace(QWidget* field, int count = 1);
    // Keys to the window with the focus (or the given one), no click first.
    static bool typeText(const QString& text, QWidget* window = nullptr);
    // Tab, Shift+Tab (sent as Backtab, as the window system does), Return...
    static bool pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                         QWidget* window = nullptr);

    // The window system gives the keyboard to one of the app's windows, or
    // (none) to another program's window.
    static void giveKeyboardTo(QWidget* window);

    static void processEvents();    // window-system and posted events, deferred deletions
    // Waits at most timeoutMs times timeoutScale(). A limit only matters when
    // a test fails; builds that run several times slower (the sanitizer
    // build) raise the scale with CAMPUS_TEST_TIMEOUT_SCALE.
    static bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 3000);
    static double timeoutScale();
    static bool render(QWidget* window, const QString& pngPath);

private:
    static QWidget* rootOr(QWidget* root);
};

} // namespace platform
