#pragma once

#include <QVariant>
#include <QVariantMap>

namespace platform { class ViewController; }

// The update check that every screen can run. A screen that wants to show a
// newer version in its own way declares
//   Q_INVOKABLE void checkAppVersionInCellSuccessWithAppVersionInfo(const QVariantMap&);
// otherwise the version sheet is shown over the first window.
class CheckVersion {
public:
    CheckVersion() = delete;

    // The automatic check: one request at a time for the whole app; silent on
    // every failure; the screen is held weakly until the reply.
    static void checkAppVersionFromNetwork(platform::ViewController* screen);
    // Shows the version sheet for a newer version (the screen's own answer first).
    static void checkAppVersionInCellSuccessWithAppVersionInfo(platform::ViewController* screen,
                                                               const QVariantMap& versionInfo);

    // The version rule: the app's "CFBundleVersion" and the server's
    // "VersionNumber", each read as its leading whole number.
    static qint64 leadingInteger(const QVariant& value);
    static qint64 appBuildNumber();
    static bool isNewerVersion(const QVariant& versionNumber);

    static bool isChecking();
    static void resetForTesting();
};
