#pragma once

#include "platform/ui/kernel/ViewController.h"

#include <QPointer>

namespace platform {
class Button;
class ImageView;
class Label;
class TextField;
class View;
}

// The older login screen, which no screen opens: the same fields, rule and
// login as NewLoginViewController (see LoginForm), with a picture in place of
// the heading, a white bordered board, a hint under the button, and a
// recovery button that goes straight to the new-password step.
class LoginViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit LoginViewController(QObject* parent = nullptr);

    platform::ImageView* logoImageView();
    platform::View* textFieldBoard();
    platform::View* vLine();
    platform::TextField* usernameTextField();
    platform::TextField* passwordTextField();
    platform::Button* logInButton();
    platform::Label* tipsLabel();
    platform::Button* retievePasswordBtn();

    void logInButtonTouched();
    void retievePasswordBtnTouched();
    void doApiLogin();
    void initialSubViews();

    // How far the hint lies below the login button: closer on the small
    // phone whose display is at most 960 pixels high.
    static int tipsLabelGap();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

private:
    platform::TextField* makeField(const QString& placeholder);

    QPointer<platform::ImageView> m_logoImageView;
    QPointer<platform::View> m_textFieldBoard, m_vLine;
    QPointer<platform::TextField> m_usernameTextField, m_passwordTextField;
    QPointer<platform::Button> m_logInButton, m_retievePasswordBtn;
    QPointer<platform::Label> m_tipsLabel;
};
