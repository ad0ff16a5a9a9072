#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Handing things to the rest of the system: an address to whatever handles
// its scheme (a "tel:" address to the dialer), a local file to another
// application. Tests replace the handlers to see what would have left the
// app. The system's handler asks the desktop's list of default programs
// (xdg-mime) first, since the launcher reports success for an address no
// program takes.
namespace platform {

class OpenUrl {
public:
    using UrlHandler = std::function<bool(const QUrl& url)>;
    using FileHandler = std::function<bool(const QString& path)>;

    // True when the system took the address.
    static bool openURL(const QUrl& url);
    // Offers a local file to the other applications (open with).
    static bool openFileWithOtherApplication(const QString& path);

    // None restores the system's handler.
    static void setURLHandler(UrlHandler handler);
    static void setFileHandler(FileHandler handler);

    // Where nothing takes what was handed on (a "tel:" number with no
    // dialler, a file with no program for it), the student is told: the
    // overlays show it as a toast.
    using FailureReporter = std::function<void(const QString& message)>;
    static void setFailureReporter(FailureReporter reporter);
    static QString failureMessageFor(const QUrl& url);
};

} // namespace platform
