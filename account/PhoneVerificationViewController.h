#pragma once

#include "account/AccountStepViewController.h"
#include "account/PhoneVerificationAlertView.h"
#include "platform/ui/controls/TextField.h"

#include <QPointer>
#include <QVariantMap>

namespace platform {
class Button;
class CountdownButton;
class ImageView;
class Label;
}

// Verifies a mobile number by SMS code. Its opener picks the mode: binding a
// number (the tab shell's mandatory screen, or the second step of a change
// of number) or, with isForRevoke, proving the bound number before a change.
class PhoneVerificationViewController : public AccountStepViewController, public PhoneVerificationAlertViewDelegate {
    Q_OBJECT
    // Both used by the tab shell by name.
    Q_PROPERTY(bool isShowing READ isShowing WRITE setIsShowing)
    Q_PROPERTY(platform::TextField* phoneTextField READ phoneTextField)
public:
    static constexpr int kCountdownSeconds = 60;

    explicit PhoneVerificationViewController(QObject* parent = nullptr);

    // YES from the moment the tab shell decides to present the screen until
    // its own dismissal has completed.
    bool isShowing() const { return m_isShowing; }
    void setIsShowing(bool showing) { m_isShowing = showing; }
    bool isForRevoke() const { return m_isForRevoke; }
    void setIsForRevoke(bool revoke) { m_isForRevoke = revoke; }
    bool verificationBtnIsSecond() const { return m_verificationBtnIsSecond; }

    platform::Label* titleLabel();
    platform::TextField* phoneTextField();
    platform::TextField* verificationTextField();
    platform::CountdownButton* verificationBtn();
    platform::Button* submitBtn();
    platform::Label* errerTipsLabel();
    platform::ImageView* phoneTextFieldBg();
    platform::ImageView* verificationTextFieldBg();
    platform::ImageView* phoneImageView();
    platform::ImageView* verificationImageView();
    platform::ImageView* lineImageViewV();
    platform::ImageView* lineImageViewV2();

    void verificationBtnTouched();
    void submitTouched();
    void logoutBarButtonItemTouched();
    void kefuBarButtonItemTouched() {}

    void doApiNewUsercenterBindMobileSendCodeWithBindType(const QString& bindType);
    void doApiNewUsercenterBindMobile();
    void alertViewWithInfo(const QVariantMap& info);
    void setVerificationBtnDisable(platform::CountdownButton* button);
    void gotoBindVC();
    void dismissSelf();
    void hideErrerTips();
    void showErrerTipsWithText(const QString& text);

    void PhoneVerificationAlertViewActionBtnTouched(PhoneVerificationAlertView* alertView, int index) override;

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    platform::TextField* makeField(const QString& placeholder, platform::TextField::KeyboardType keyboardType);
    platform::ImageView* makeImageView(const QString& name, const QSizeF& size);
    void countdownFinished();
    void evaluateVerificationBtn();

    bool m_isShowing = false;
    bool m_isForRevoke = false;
    bool m_verificationBtnIsSecond = false;
    QPointer<platform::Label> m_titleLabel, m_errerTipsLabel;
    QPointer<platform::TextField> m_phoneTextField, m_verificationTextField;
    QPointer<platform::CountdownButton> m_verificationBtn;
    QPointer<platform::Button> m_submitBtn;
    QPointer<platform::ImageView> m_phoneTextFieldBg, m_verificationTextFieldBg, m_phoneImageView,
        m_verificationImageView, m_lineImageViewV, m_lineImageViewV2;
};
