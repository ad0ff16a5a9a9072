#pragma once

#include "platform/ui/View.h"

#include <QPointer>

namespace platform {
class Button;
class Label;
}
class ForgetPasswordVCAlertView;

class ForgetPasswordVCAlertViewDelegate {
public:
    virtual ~ForgetPasswordVCAlertViewDelegate() = default;
    virtual void forgetPasswordVCAlertViewActionBtnTouched(ForgetPasswordVCAlertView* alertView)
    {
        Q_UNUSED(alertView);
    }
};

// A pop-up card of the recovery with a text, "前往登录" and a close button.
// Nothing shows it today.
class ForgetPasswordVCAlertView : public platform::View {
    Q_OBJECT
public:
    explicit ForgetPasswordVCAlertView(const QRectF& frame, QWidget* parent = nullptr);

    // Not owned; a delegate that is a QObject is forgotten once destroyed.
    void setDelegate(ForgetPasswordVCAlertViewDelegate* delegate);
    ForgetPasswordVCAlertViewDelegate* delegate() const;

    platform::Label* titleLabel() const { return m_titleLabel; }
    platform::Button* actionButton() const { return m_actionButton; }
    platform::Button* closeBtn() const { return m_closeBtn; }

    void actionButtonTouched();
    void closeBtnTouched();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutSubviews();

    platform::Label* m_titleLabel = nullptr;
    platform::Button* m_actionButton = nullptr;
    platform::Button* m_closeBtn = nullptr;
    ForgetPasswordVCAlertViewDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
};
