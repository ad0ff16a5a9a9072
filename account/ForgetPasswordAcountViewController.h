#pragma once

#include "account/AccountStepViewController.h"

#include <QPointer>

namespace platform {
class Button;
class ImageView;
class TextField;
}

// Step 1 of the password recovery: the account, checked by the campus
// server, which answers with the bound phone (step 2 follows) or with the
// customer-service number to call when no phone is bound.
class ForgetPasswordAcountViewController : public AccountStepViewController {
    Q_OBJECT
    // The login screen sets itself here by name; step 2 gets it on.
    Q_PROPERTY(QObject* delegate READ delegate WRITE setDelegate)
public:
    explicit ForgetPasswordAcountViewController(QObject* parent = nullptr);

    QObject* delegate() const { return m_delegate.data(); }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

    platform::ImageView* phoneTextFieldBg();
    platform::ImageView* phoneImageView();
    platform::ImageView* lineImageViewV();
    platform::TextField* usernameTextField();
    platform::Button* actionButton();

    void actionButtonTouched();
    void doApiAjaxSystemForgetPwCheckAcount();
    void retievePasswordWithPhoneNumber(const QString& phoneNumber);
    void showAlertWithPhoneNumber(const QString& phoneNumber);
    // Hands the number to the dialer, only when it is a phone number.
    static void phoneCall(const QString& phoneNumber);
    void initialSubViews();

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    QPointer<QObject> m_delegate;
    QPointer<platform::ImageView> m_phoneTextFieldBg, m_phoneImageView, m_lineImageViewV;
    QPointer<platform::TextField> m_usernameTextField;
    QPointer<platform::Button> m_actionButton;
};
