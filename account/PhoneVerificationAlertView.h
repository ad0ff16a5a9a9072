#pragma once

#include "account/AccountAlertCard.h"

class PhoneVerificationAlertView;

class PhoneVerificationAlertViewDelegate {
public:
    virtual ~PhoneVerificationAlertViewDelegate() = default;
    // 0: "我没绑定过该账号，继续绑定"; 1: "我绑定过该账号，换个手机进行绑定".
    virtual void PhoneVerificationAlertViewActionBtnTouched(PhoneVerificationAlertView* alertView, int index) = 0;
};

// The card that asks whether a number another student's account holds was
// the student's own: two answers, each closing the card first.
class PhoneVerificationAlertView : public AccountAlertCard {
    Q_OBJECT
public:
    explicit PhoneVerificationAlertView(const QRectF& frame, QWidget* parent = nullptr);

    // Not owned; a delegate that is a QObject is forgotten once destroyed.
    void setDelegate(PhoneVerificationAlertViewDelegate* delegate) { m_delegate.set(delegate); }
    PhoneVerificationAlertViewDelegate* delegate() const { return m_delegate.get(); }

    void actionButtonTouched();
    void closeBtnTouched();

protected:
    void layoutSubviews() override;

private:
    void answer(int index);

    WeakDelegate<PhoneVerificationAlertViewDelegate> m_delegate;
};
