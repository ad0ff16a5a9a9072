#pragma once

#include "account/AccountAlertCard.h"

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
class ForgetPasswordVCAlertView : public AccountAlertCard {
    Q_OBJECT
public:
    explicit ForgetPasswordVCAlertView(const QRectF& frame, QWidget* parent = nullptr);

    // Not owned; a delegate that is a QObject is forgotten once destroyed.
    void setDelegate(ForgetPasswordVCAlertViewDelegate* delegate) { m_delegate.set(delegate); }
    ForgetPasswordVCAlertViewDelegate* delegate() const { return m_delegate.get(); }

    void actionButtonTouched();
    void closeBtnTouched();

protected:
    void layoutSubviews() override;

private:
    WeakDelegate<ForgetPasswordVCAlertViewDelegate> m_delegate;
};
