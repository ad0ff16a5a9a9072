/*
 * Declares the login screen's controller. Each public getter builds its widget on first call and
 * caches it in a QPointer field. Because a QPointer turns null once its widget is deleted, the
 * next call to that getter builds a new one. The private helpers make the unparented icon, row
 * background, divider and field that the getters arrange.
 */
#pragma once

#include "account/ForgetPasswordViewController.h"
#include "platform/ui/kernel/ViewController.h"

#include <QPointer>

namespace platform {
class Button;
class ImageView;
class Label;
class TextField;
class View;
}

// The login screen: account and password, the login request, and the door
// to the password recovery (whose screens call back through the
// resetPasswordSuccess... functions).
class NewLoginViewController : public platform::ViewController, public ForgetPasswordViewControllerDelegate {
    Q_OBJECT
public:
    // Only calls the base constructor; no widget is built until a getter or viewDidLoad asks for
    // it.
    explicit NewLoginViewController(QObject* parent = nullptr);

    platform::Label* logoLabel();
    platform::View* textFieldBoard();
    platform::ImageView* usernameTextFieldBgImageView();
    platform::ImageView* passwordTextFieldBgImageView();
    platform::TextField* usernameTextField();
    platform::TextField* passwordTextField();
    platform::Button* logInButton();
    platform::Button* retievePasswordBtn();

    void logInButtonTouched();
    void retievePasswordBtnTouched();
    void doApiLogin();
    // Builds every widget if needed and parents it to view(); it needs view() to exist.
    void initialSubViews();

    // The recovery flow's delegate calls.
    void resetPasswordSuccessWithAcount(const QString& acount, const QString& newPassword) override;
    void resetPasswordSuccessWithPhoneNumber(const QString& phoneNumber, const QString& newPassword) override;
    void resetPasswordSuccessWithNewPassword(const QString& newPassword) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

private:
    platform::ImageView* iconWithImageName(const QString& name);
    platform::ImageView* textFieldBgWithImageName(const QString& name);
    platform::View* hLine();
    platform::TextField* makeField(const QString& placeholder);

    // Guarded pointers: each becomes null if its widget is destroyed.
    QPointer<platform::Label> m_logoLabel;
    QPointer<platform::View> m_textFieldBoard;
    QPointer<platform::ImageView> m_usernameBg, m_passwordBg;
    QPointer<platform::TextField> m_usernameTextField, m_passwordTextField;
    QPointer<platform::Button> m_logInButton, m_retievePasswordBtn;
};
