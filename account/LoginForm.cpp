/*
 * Static helpers that a login screen calls in order: setUpScreen once its views exist,
 * prefillRememberedAccount as it appears, and logIn when its button is touched. logIn holds the
 * screen and the account field through QPointer inside the reply closure, so a screen deleted
 * before the reply ends the handling early. The busy indicator's handle is captured by value and
 * hidden first, whatever the reply holds.
 */
#include "account/LoginForm.h"

#include "account/AccountReply.h"
#include "core/AppDelegate.h"
#include "core/KXAPIManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UIViewNIB.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ButtonEnabler.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/overlays/ProgressHUD.h"

#include <QPointer>

void LoginForm::setUpScreen(platform::ViewController* screen, platform::TextField* account,
                            platform::TextField* password, platform::Button* logInButton)
{
    setupForDismissKeyboard(screen);
    bindEnableRule(logInButton, account, password);
    // The empty-titled back item is parented to the navigation item, so it is deleted along with
    // it.
    screen->navigationItem()->setBackBarButtonItem(
        new platform::BarButtonItem(QString(), {}, screen->navigationItem()));
    // A screen not yet on a navigation stack keeps swipe-back as it is.
    if (platform::NavigationController* nav = screen->navigationController())
        nav->setInteractivePopGestureEnabled(false);
}

void LoginForm::bindEnableRule(platform::Button* logInButton, platform::TextField* account,
                               platform::TextField* password)
{
    platform::ButtonEnabler::bindAllNonEmpty(logInButton, {account, password});
    // The closure may outlive the account field; a deleted field reads as null, and the button
    // then stays disabled.
    QPointer<platform::TextField> accountField(account);
    // With the button as context, Qt cuts this connection when the button is destroyed, so the
    // captured raw button pointer is only used while the button exists.
    QObject::connect(password, &platform::TextField::editingChanged, logInButton,
                     [logInButton, accountField](const QString& text) {
                         // The password's text arrives with the signal, while the account is read
                         // from its field. Example: account prefilled with "abc" and "1" typed as
                         // the password enables the button.
                         logInButton->setEnabled(accountField && !accountField->text().isEmpty() && !text.isEmpty());
                     });
}

void LoginForm::prefillRememberedAccount(platform::TextField* account)
{
    const QString remembered = UserInfoManager::getCurrentLoginedUserTelephone();
    if (!remembered.isEmpty())
        account->setText(remembered);
}

void LoginForm::logIn(platform::ViewController* screen, platform::TextField* account,
                      platform::TextField* password)
{
    const platform::ProgressHUDHandle busy(platform::ProgressHUD::showHUDAddedTo(screen->view(), true));
    QPointer<platform::ViewController> weak(screen);
    QPointer<platform::TextField> accountField(account);
    KXAPIManager::apiUserLonginWithLoginName(
        account->text(), password->text(),
        [weak, accountField, busy](const platform::RequestError& error, const QVariant& reply, bool,
                                   const platform::RequestHandle&) {
            // The indicator is hidden before the screen check, so it also goes away when the
            // screen does not.
            busy.hide();
            if (!weak)
                return;
            const std::optional<QVariantMap> map = account::succeededEnvelope(error, reply);
            // On a failed request or a reply that is not a success envelope, nothing is shown and
            // nothing is stored.
            if (!map)
                return;
            // Read before storing: storing may let other code run first, and
            // the screen can be gone by the time it returns. From here on
            // nothing touches the screen.
            const QString remembered = accountField ? accountField->text() : QString();
            UserInfoManager::sharedInstance().setUserWithInfo(map->value(QStringLiteral("ReturnObj")));
            // If the account field is gone by now, an empty string is remembered.
            UserInfoManager::setCurrentLoginedUserTelephone(remembered);
            // A logout that came in meanwhile took this screen along: it has the last word.
            if (!weak)
                return;
            platform::NotificationCenter::defaultCenter().postNotificationName(kLoginStateChange, true);
        });
}

platform::Button* LoginForm::makeRecoveryButton(std::function<void()> touched)
{
    auto* button = new platform::Button(platform::Button::System);
    button->setTitle(QStringLiteral("忘记密码"));
    // A fixed 80 by 27 size, which placeRecoveryButton reads back.
    button->setFrame(QRectF(0, 0, 80, 27));
    button->addTarget(std::move(touched));
    return button;
}

void LoginForm::placeRecoveryButton(platform::Button* button, qreal right, qreal screenHeight)
{
    const QSizeF size = QSizeF(button->size());
    // Example: size 80 by 27, right 365, screen height 667 gives a frame at x 285, y 620.
    button->setFrame(QRectF(right - size.width(), screenHeight - 20 - size.height(), size.width(), size.height()));
}
