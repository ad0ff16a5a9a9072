#pragma once

#include <QString>

#include <functional>

namespace platform {
class Button;
class TextField;
class ViewController;
}

// What both login screens share around their account and password fields:
// the screen's set-up, the enable rule of the login button, the prefill of
// the remembered account and the login with its reply handling.
class LoginForm {
public:
    // Keyboard dismissal by tap, the enable rule, a back item without text
    // for the screens pushed from here, and swipe-back off for the stack.
    static void setUpScreen(platform::ViewController* screen, platform::TextField* account,
                            platform::TextField* password, platform::Button* logInButton);

    // The button is enabled while both fields hold text. It follows the
    // user's edits only; the password's edits also read the account field
    // itself, so a prefilled account counts once a password is typed.
    static void bindEnableRule(platform::Button* logInButton, platform::TextField* account,
                               platform::TextField* password);

    // The remembered account name, when there is one, becomes the field's text.
    static void prefillRememberedAccount(platform::TextField* account);

    // Sends the fields' texts as they are; on success stores the login
    // record, remembers the account and announces the login.
    static void logIn(platform::ViewController* screen, platform::TextField* account,
                      platform::TextField* password);

    // The "忘记密码" button, and its place: 20 points above the screen's
    // bottom, its right edge at `right`.
    static platform::Button* makeRecoveryButton(std::function<void()> touched);
    static void placeRecoveryButton(platform::Button* button, qreal right, qreal screenHeight);
};
