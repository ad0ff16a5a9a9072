#pragma once

#include <QObject>
#include <QRectF>
#include <QString>

// The on-screen keyboard as the screens see it: when a text input takes the
// focus and no keyboard is shown, "UIKeyboardWillShowNotification" then
// "UIKeyboardDidShowNotification" are posted on the default notification
// centre; when the focus leaves every text input, the hide pair. The user
// information carries "UIKeyboardFrameEndUserInfoKey" (a QRectF in window
// points) and "UIKeyboardAnimationDurationUserInfoKey".
namespace platform {

class Keyboard : public QObject {
    Q_OBJECT
public:
    static const QString WillShowNotification;
    static const QString DidShowNotification;
    static const QString WillHideNotification;
    static const QString DidHideNotification;
    static const QString FrameEndUserInfoKey;
    static const QString AnimationDurationUserInfoKey;
    static constexpr int kHeight = 216;

    static void install();          // idempotent; Application::launch and text inputs call it
    static bool isVisible();
    static QRectF frame();          // in the key window, empty when hidden

private:
    explicit Keyboard(QObject* parent);
    void focusChanged(class QWidget* old, class QWidget* now);
    bool m_visible = false;
};

} // namespace platform
