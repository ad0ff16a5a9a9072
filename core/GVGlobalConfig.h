#pragma once

#include <QString>

// The app's global class functions. This file holds the request-signing part
// for now: "cli", the server-time offset, password hashing and signed web
// addresses.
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
    // The address with "cli" for its path appended ("?" or "&", unencoded).
    // Callers ask isAppOwnHostUrl() first.
    static QString signedUrlString(const QString& url);
};
