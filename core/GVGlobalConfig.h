#pragma once

#include "platform/ui/kernel/Image.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

struct QMetaObject;
class QObject;

namespace platform {
class BarButtonItem;
class NavigationController;
class ViewController;
}

// The app's global class functions: request signing ("cli", the server-time
// offset, password hashing, signed web addresses) and the shared colour,
// avatar, bar-button, date, action-table and validation functions.
class GVGlobalConfig {
public:
    // "cli" of the current user for a request or page path (no "uid" member
    // and "(null)" in the sign text when nobody is logged in).
    static QString wdqCLIUrlString(const QString& path);
    // The same for a given uid and token; a null text counts as missing.
    static QString wdqCLIUrlString(const QString& path, const QString& uid, const QString& token);

    // Whole seconds of the server's clock: offset and device time are each
    // truncated toward zero before they are added.
    static QString wdqNetworkTimestamp();
    // Server clock minus device clock, in seconds; 0 at launch, never stored.
    static void setCurrentWdqNetworkTimestamp(double offset);
    static double currentWdqNetworkTimestamp();

    // SHA-512 hex over as many leading UTF-8 bytes as the text has UTF-16
    // units; the servers store passwords hashed this way.
    static QString getSHA512String(const QString& password);
    static QString sha512Hex(const QString& text);   // over UTF-16LE bytes
    static QString md5String(const QString& text);   // over UTF-8 bytes

    // Whether an address is on one of the app's own servers: same scheme, host
    // and port as KX_App_Main_Host_1 or KX_App_Main_Host_2. The one place that
    // decides where "cli" may go.
    static bool isAppOwnHostUrl(const QString& url);
    // The same decision against the given base addresses.
    static bool isAppOwnHostUrl(const QString& url, const QStringList& ownHosts);
    // The address with "cli" for its path appended ("?" or "&", unencoded).
    // Callers ask isAppOwnHostUrl() first.
    static QString signedUrlString(const QString& url);
    // The same against the given base addresses, in the order they are removed.
    static QString signedUrlString(const QString& url, const QStringList& ownHosts);

    // Whether the app may open an address from server data, a scan or a
    // page: it parses, its scheme is http or https and it has a host.
    static bool isOpenableWebUrl(const QString& url);

    // Opaque colour of "#rrggbb" / "rrggbb" (case and surrounding white space
    // ignored); white for anything else.
    static QColor colorWithHexString(const QString& hex);
    // 1x1 background of first-letter avatars, coloured by the first letter
    // of the name's pinyin; null for an empty name or a first character
    // outside a-z.
    static platform::Image colorImageForFirstLetterWithString(const QString& name);
    // A plain bar button item; the action does not run once `target` is gone.
    static platform::BarButtonItem* createBarButtonItemWithTitle(const QString& title, QObject* target,
                                                                 std::function<void()> action);

    // Action names of menu leaves that open a native screen.
    static QString classStringFromCmdAction(const QVariant& action);   // "" when not mapped
    // Pushes the screen mapped to the action, animated, from the controller's
    // navigation stack; false when nothing was pushed.
    static bool startActionWithCmdAction(const QVariant& action, platform::ViewController* fromViewController);

    // "/Date(1500000000000+0800)/" -> that instant (UTC); the "+0800" is
    // dropped, not applied; unreadable text, or a date before 1970 or past
    // the year 9999, gives the 1970 instant.
    static QDateTime formattingToDate(const QString& text);
    // Now shifted by the clock's time-zone offset: read as UTC it shows the
    // wall-clock time.
    static QDateTime localDate();

    // Pops to the lowest screen of exactly this class (subclasses do not
    // count); with none on the stack, pops one level.
    static void popToViewControllerClass(const QMetaObject& cls, platform::NavigationController* navigationController);

    // The dictionary holds a value for the key that is not the null value.
    static bool dicHaveValueForKey(const QVariant& dic, const QString& key);
    static bool validateEmail(const QString& text);
    // Tells addresses from plain text (any letters scheme); not a check of
    // what may be opened: see isOpenableWebUrl().
    static bool validateUrl(const QString& text);
    // Whether a number may be handed to the dialer: digits, "+", "-" and
    // spaces, at least one digit. Pages and servers choose the number, not
    // the kind of address.
    static bool isDiallablePhoneNumber(const QString& number);

    // Compact UTF-8 JSON of a dictionary or list; a null text when the value
    // cannot be written as JSON.
    static QString JSONString(const QVariant& object);
};
