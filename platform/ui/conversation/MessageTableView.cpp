#include "platform/ui/conversation/MessageTableView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/kernel/Keyboard.h"

namespace platform {

namespace {
// The keyboard animates with the platform's own curve; the options carry it
// in their upper bits the way the phone reports it.
constexpr quint64 kKeyboardCurveOptions = quint64(7) << 16;
}

MessageTableView::MessageTableView(TableViewStyle style, QWidget* parent) : TableView(style, parent) {}

MessageTableView::~MessageTableView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void MessageTableView::beginTrackingKeyboard(bool allowsPanToDismiss)
{
    m_allowsPanToDismiss = allowsPanToDismiss;
    if (m_tracking)
        return;
    m_tracking = true;
    Keyboard::install();
    auto& center = NotificationCenter::defaultCenter();
    auto willChange = [this](bool showing) {
        return [this, showing](const Notification& note) {
            if (!keyboardWillChange)
                return;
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
    NotificationCenter::defaultCenter().removeObserver(this);
}

} // namespace platform
