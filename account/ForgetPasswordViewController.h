#pragma once

#include "account/ForgetPasswordVCAlertView.h"
#include "account/AccountStepViewController.h"

#include <QPointer>

namespace platform {
class Button;
class CountdownButton;
class ImageView;
class TextField;
class View;
}

// What the recovery tells the screen that opened it (all optional); the
// flow sends only resetPasswordSuccessWithAcount, after a reset.
class ForgetPasswordViewControllerDelegate {
public:
    virtual ~ForgetPasswordViewControllerDelegate() = default;
    virtual void resetPasswordSuccessWithNewPassword(const QString& newPassword) { Q_UNUSED(newPassword); }
    virtual void resetPasswordSuccessWithPhoneNumber(const QString& phoneNumber, const QString& newPassword)
    {
        Q_UNUSED(phoneNumber);
        Q_UNUSED(newPassword);
    }
    virtual void resetPasswordSuccessWithAcount(const QString& acount, const QString& newPassword)
    {
        Q_UNUSED(acount);
        Q_UNUSED(newPassword);
    }
};

// Step 2 of the password recovery: the bound phone (read-only), an SMS code
// asked for the account of step 1 with a 60-second countdown, and the new
// password. A reset hands account and new password to the delegate and
// returns to the bottom of the stack.
class ForgetPasswordViewController : public AccountStepViewController, public ForgetPasswordVCAlertViewDelegate {
    Q_OBJECT
    // A QObject that adopts ForgetPasswordViewControllerDelegate; held weakly.
    Q_PROPERTY(QObject* delegate READ delegate WRITE setDelegate)
    Q_PROPERTY(QString username READ username WRITE setUsername)
public:
    static constexpr int kCountdownSeconds = 60;

    explicit ForgetPasswordViewController(QObject* parent = nullptr);

    QObject* delegate() const { return m_delegate.data(); }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    QString username() const { return m_username; }
    void setUsername(const QString& username) { m_username = username; }

    platform::TextField* phoneTextField();
    platform::TextField* codeTextField();
    platform::TextField* passwordTextField();
    platform::CountdownButton* verificationBtn();
    platform::Button* eyeBtn();
    platform::Button* actionButton();
    platform::View* textFieldBoard();
    platform::View* vLine();
    platform::View* vLine2();

    void verificationBtnTouched(platform::CountdownButton* button);
    void doApiAjaxSystemForgetPwSendCode();
    void actionButtonTouched();
    void doApiAjaxSystemForgetPwCheckCode();
    void eyeBtnTouched();
    void initialSubViews();

    // The card nothing shows.
    void alertViewWithText(const QString& text);
    void forgetPasswordVCAlertViewActionBtnTouched(ForgetPasswordVCAlertView* alertView) override;

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    platform::TextField* makeField(const QString& placeholder);
    platform::ImageView* iconWithImageName(const QString& name);
    platform::View* hLine();
    void countdownFinished();

    QPointer<QObject> m_delegate;
    QString m_username;
    QPointer<platform::TextField> m_phoneTextField, m_codeTextField, m_passwordTextField;
    QPointer<platform::CountdownButton> m_verificationBtn;
    QPointer<platform::Button> m_eyeBtn, m_actionButton;
    QPointer<platform::View> m_textFieldBoard, m_vLine, m_vLine2;
};
