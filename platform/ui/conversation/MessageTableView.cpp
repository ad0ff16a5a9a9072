/*
 * Connects keyboard notifications, page keys and taps on parts of rows to the callbacks a
 * conversation screen sets. While tracking is on, each keyboard will-show, will-hide, did-show and
 * did-hide notification goes to keyboardWillChange or keyboardDidChange. Page Up and Home go to
 * the table first and then to didScrollUpByKey. Keys on the keyboard's row go to keyOnRow first.
 * The one tap recogniser asks rowPartTapAt for an action as it is about to begin, stores it, and
 * runs it once when the tap ends.
 */
#include "platform/ui/conversation/MessageTableView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/kernel/Keyboard.h"

#include <QKeyEvent>

namespace platform {

namespace {
// The keyboard animates with the platform's own curve; the options carry it
// in their upper bits the way the phone reports it.
constexpr quint64 kKeyboardCurveOptions = quint64(7) << 16;

// Page Up or Home with no modifier other than the keypad one; Shift+Page Up, for example, is not
// counted.
bool isPageUp(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_Home)
        && !(event->modifiers() & ~Qt::KeypadModifier);
}

} // namespace

MessageTableView::MessageTableView(TableViewStyle style, QWidget* parent) : TableView(style, parent)
{
    m_partTap = new TapGestureRecognizer([this](GestureRecognizer* r) {
        if (r->state() != GestureRecognizerState::Ended)
            return;
        // The stored action is moved out and cleared before it runs, so each action runs at most
        // once and the next tap starts with no action.
        const std::function<void()> action = std::move(m_partTapAction);
        m_partTapAction = nullptr;
        if (action)
            action();
    });
    m_partTap->setDelegate(this);
    addGestureRecognizer(m_partTap);
}

// Over a conversation, Page Up and Home also tell it (at its top it asks for
// older messages), even when its few messages leave nothing to scroll.
bool MessageTableView::pageKeyWithoutFocus(int key)
{
    if (key != Qt::Key_PageUp && key != Qt::Key_Home)
        return TableView::pageKeyWithoutFocus(key);
    // With scrolling off the key is declined and the screen is not told.
    if (!isScrollEnabled())
        return false;
    scrollByKey(key);
    if (didScrollUpByKey)
        didScrollUpByKey();
    return true;
}

void MessageTableView::keyPressEvent(QKeyEvent* event)
{
    const IndexPath row = keyboardRow();
    // The row's keys are the list's own, not those of a control inside it.
    if (keyOnRow && row.isValid() && hasFocus() && keyOnRow(row, event))
        return;
    // The table handles the key first, so the scroll-up callback sees the rows already moved.
    TableView::keyPressEvent(event);
    if (isPageUp(event) && didScrollUpByKey)
        didScrollUpByKey();
}

bool MessageTableView::gestureRecognizerShouldBegin(GestureRecognizer* recognizer)
{
    if (recognizer != m_partTap)
        return TableView::gestureRecognizerShouldBegin(recognizer);
    // The action is chosen when the recogniser is about to begin. With no action it does not
    // begin, and the tap stays a plain row tap.
    m_partTapAction = rowPartTapAt ? rowPartTapAt(recognizer->locationInView(nullptr)) : nullptr;
    return bool(m_partTapAction);
}

MessageTableView::~MessageTableView()
{
    // Removes every observer this table registered, whether or not tracking is still on.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void MessageTableView::beginTrackingKeyboard(bool allowsPanToDismiss)
{
    // The flag is stored on every call, even when tracking is already on.
    m_allowsPanToDismiss = allowsPanToDismiss;
    // A second begin would register each notification twice and report every keyboard change
    // twice.
    if (m_tracking)
        return;
    m_tracking = true;
    Keyboard::install();
    auto& center = NotificationCenter::defaultCenter();
    // Builds the handler for will-show or will-hide. The callback is checked when the notification
    // arrives, so the screen can set it after tracking has begun.
    auto willChange = [this](bool showing) {
        return [this, showing](const Notification& note) {
            if (!keyboardWillChange)
                return;
            // A missing frame or duration in the user info reads as an empty rectangle or 0
            // seconds.
            const QRectF frame = note.userInfo.value(Keyboard::FrameEndUserInfoKey).toRectF();
            const double duration = note.userInfo.value(Keyboard::AnimationDurationUserInfoKey).toDouble();
            keyboardWillChange(frame, kKeyboardCurveOptions, duration, showing);
        };
    };
    auto didChange = [this](bool shown) {
        return [this, shown](const Notification&) {
            if (keyboardDidChange)
                keyboardDidChange(shown);
        };
    };
    center.addObserver(this, Keyboard::WillShowNotification, willChange(true));
    center.addObserver(this, Keyboard::WillHideNotification, willChange(false));
    center.addObserver(this, Keyboard::DidShowNotification, didChange(true));
    center.addObserver(this, Keyboard::DidHideNotification, didChange(false));
}

void MessageTableView::endTrackingKeyboard()
{
    if (!m_tracking)
        return;
    m_tracking = false;
    // Drops all four observers at once; the callbacks themselves stay set.
    NotificationCenter::defaultCenter().removeObserver(this);
}

} // namespace platform
