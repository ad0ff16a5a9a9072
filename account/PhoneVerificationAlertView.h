#pragma once

#include "platform/ui/View.h"

#include <QPointer>

namespace platform {
class Button;
class Label;
}
class PhoneVerificationAlertView;

class PhoneVerificationAlertViewDelegate {
public:
    virtual ~PhoneVerificationAlertViewDelegate() = default;
    // 0: "我没绑定过该账号，继续绑定"; 1: "我绑定过该账号，换个手机进行绑定".
    virtual void PhoneVerificationAlertViewActionBtnTouched(PhoneVerificationAlertView* alertView, int index) = 0;
};

// The card that asks whether a number another student's account holds was
// the student's own: two answers, each closing the card first.
class PhoneVerificationAlertView : public platform::View {
    Q_OBJECT
public:
    explicit PhoneVerificationAlertView(const QRectF& frame, QWidget* parent = nullptr);

    // Not owned; a delegate that is a QObject is forgotten once destroyed.
    void setDelegate(PhoneVerificationAlertViewDelegate* delegate);
    PhoneVerificationAlertViewDelegate* delegate() const;

    platform::Label* titleLabel() const { return m_titleLabel; }
    platform::Button* actionButton() const { return m_actionButton; }
    platform::Button* closeBtn() const { return m_closeBtn; }

    void actionButtonTouched();
    void closeBtnTouched();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutSubviews();
    void answer(int index);

    platform::Label* m_titleLabel = nullptr;
    platform::Button* m_actionButton = nullptr;
    platform::Button* m_closeBtn = nullptr;
    PhoneVerificationAlertViewDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
};
