// The keyboard's ring over an area that draws none itself, and whether rings show at all.
#include "platform/ui/controls/FocusRing.h"

#include "platform/ui/controls/Button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace platform {

namespace {

// Starts true so rings show before any input arrives.
bool g_keyboardInUse = true;

// A lone modifier does not count as keyboard use, so holding Shift for a shift-click leaves the
// rings hidden.
bool isModifierOnly(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

class InputTracker : public QObject {
protected:
    // As an application-wide filter it sees events for every object. It never consumes them, and
    // seeing the same event again changes nothing.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (!isModifierOnly(static_cast<QKeyEvent*>(event)->key()))
                setKeyboardInUse(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            setKeyboardInUse(false);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void setKeyboardInUse(bool on)
    {
        // Repaints only when the mode actually flips, not on every key.
        if (g_keyboardInUse == on)
            return;
        g_keyboardInUse = on;
        // The focused control's window repaints with or without its ring.
        if (QWidget* focus = QApplication::focusWidget())
            focus->window()->update();
    }
};

}

FocusRing::FocusRing(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

bool FocusRing::keyboardInUse()
{
    return g_keyboardInUse;
}

void FocusRing::trackInput()
{
    // The static pointer makes later calls no-ops. Without a QApplication it returns early, so a
    // later call can still install the tracker.
    static QObject* tracker = nullptr;
    if (tracker || !qApp)
        return;
    tracker = new InputTracker;
    // Parented to the application, so it is deleted with it.
    tracker->setParent(qApp);
    qApp->installEventFilter(tracker);
}

void FocusRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Uses Button's ring drawing, so both look alike; it draws nothing while the mouse was used
    // last.
    Button::paintFocusRing(p, this);
}

} // namespace platform
