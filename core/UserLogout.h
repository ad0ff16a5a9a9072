#pragma once

#include <QVariant>

// Every logout of the app, whoever starts it (the student's sign-out, the
// server client's forced logout, a page through the bridge): the push alias
// cleared with no tags, the login record cleared, then "loginStateChange"
// posted, upon which the root becomes the login screen.
class UserLogout {
public:
    UserLogout() = delete;

    // `announced` is the notification's object: NO by default; the server
    // client posts none, which counts as NO as well.
    static void logout(const QVariant& announced = false);
};
