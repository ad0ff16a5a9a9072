/*
 * Keeps one keyboard state per application, driven by Qt's focus changes: each move between a text
 * input and anything else posts the will and did notifications back to back, with the same frame
 * and a fixed 0.25 s duration.
 */
#include "platform/ui/kernel/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/kernel/Window.h"

#include <QApplication>
#include <QLineEdit>
#include <QTextEdit>

namespace platform {

const QString Keyboard::WillShowNotification = QStringLiteral("UIKeyboardWillShowNotification");
const QString Keyboard::DidShowNotification = QStringLiteral("UIKeyboardDidShowNotification");
const QString Keyboard::WillHideNotification = QStringLiteral("UIKeyboardWillHideNotification");
const QString Keyboard::DidHideNotification = QStringLiteral("UIKeyboardDidHideNotification");
const QString Keyboard::FrameEndUserInfoKey = QStringLiteral("UIKeyboardFrameEndUserInfoKey");
const QString Keyboard::AnimationDurationUserInfoKey =
    QStringLiteral("UIKeyboardAnimationDurationUserInfoKey");

namespace {
Keyboard* g_keyboard = nullptr;

bool isTextInput(QWidget* w)
{
    if (auto* le = qobject_cast<QLineEdit*>(w))
        return !le->isReadOnly();
    if (auto* te = qobject_cast<QTextEdit*>(w))
        return !te->isReadOnly();
    // The focused widget may be the viewport inside a text edit, so its parent is checked as well.
    if (w && w->parentWidget()) {
        if (auto* te = qobject_cast<QTextEdit*>(w->parentWidget()))
            return !te->isReadOnly();
    }
    return false;
}
}

Keyboard::Keyboard(QObject* parent) : QObject(parent)
{
    connect(qApp, &QApplication::focusChanged, this, &Keyboard::focusChanged);
}

void Keyboard::install()
{
    // Parented to qApp, so it lives as long as the application; a call before a QApplication
    // exists does nothing.
    if (!g_keyboard && qApp)
        g_keyboard = new Keyboard(qApp);
}

bool Keyboard::isVisible()
{
    return g_keyboard && g_keyboard->m_visible;
}

QRectF Keyboard::frame()
{
    if (!isVisible())
        return {};
    const QSize s = Window::mainScreenSize();
    // The bottom strip of the main screen: on a 320 by 568 screen, (0, 352, 320, 216).
    return QRectF(0, s.height() - kHeight, s.width(), kHeight);
}

void Keyboard::focusChanged(QWidget*, QWidget* now)
{
    const bool wanted = isTextInput(now);
    // Focus moving between two text inputs, or between two non-inputs, posts nothing.
    if (wanted == m_visible)
        return;
    auto& center = NotificationCenter::defaultCenter();
    if (wanted) {
        // Set before building the info, since frame() returns an empty rect while hidden.
        m_visible = true;
        const QVariantMap info{{FrameEndUserInfoKey, frame()}, {AnimationDurationUserInfoKey, 0.25}};
        center.postNotificationName(WillShowNotification, QVariant(), info);
        center.postNotificationName(DidShowNotification, QVariant(), info);
    } else {
        const QSize s = Window::mainScreenSize();
        const QVariantMap info{{FrameEndUserInfoKey, QRectF(0, s.height(), s.width(), kHeight)},
                               {AnimationDurationUserInfoKey, 0.25}};
        m_visible = false;
        center.postNotificationName(WillHideNotification, QVariant(), info);
        center.postNotificationName(DidHideNotification, QVariant(), info);
    }
}

} // namespace platform
