/*
 * Routes addresses and local files to a replaceable handler or, when none is set, to
 * QDesktopServices, and passes a message to a replaceable reporter when nothing opened them. The
 * three callables live in function-local statics; an empty reporter means failures go unreported.
 * Before the system path opens anything, desktopHasProgramFor asks xdg-mime for a default program
 * for the scheme or MIME type.
 */
#include "platform/ui/kernel/OpenUrl.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {
OpenUrl::UrlHandler& urlHandler()
{
    static OpenUrl::UrlHandler handler;
    return handler;
}
OpenUrl::FileHandler& fileHandler()
{
    static OpenUrl::FileHandler handler;
    return handler;
}
OpenUrl::FailureReporter& failureReporter()
{
    static OpenUrl::FailureReporter reporter;
    return reporter;
}

// False only when the desktop's list of default programs says that no
// program takes this kind (unknown where the list cannot be asked).
bool desktopHasProgramFor(const QString& kind)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    // No xdg-mime counts as "has a program", as does a query that fails to finish within 2000 ms
    // or crashes; only non-empty output from a finished query decides. The wait blocks the calling
    // thread.
    if (xdgMime.isEmpty())
        return true;
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), kind});
    if (!query.waitForFinished(2000) || query.exitStatus() != QProcess::NormalExit)
        return true;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

bool systemOpensUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // http and https skip the query; any other scheme, such as "tel", is asked about as
    // "x-scheme-handler/tel".
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (!web && !desktopHasProgramFor(QStringLiteral("x-scheme-handler/") + scheme))
        return false;
    return QDesktopServices::openUrl(url);
}

bool systemOpensFile(const QString& path)
{
    // The MIME type comes from QMimeDatabase, e.g. "application/pdf" for a .pdf file.
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    if (!desktopHasProgramFor(type))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void reportFailure(const QString& message)
{
    if (failureReporter())
        failureReporter()(message);
}
} // namespace

bool OpenUrl::openURL(const QUrl& url)
{
    // An invalid address returns false without reporting anything.
    if (!url.isValid())
        return false;
    const bool opened = urlHandler() ? urlHandler()(url) : systemOpensUrl(url);
    if (!opened)
        reportFailure(failureMessageFor(url));
    return opened;
}

bool OpenUrl::openFileWithOtherApplication(const QString& path)
{
    // An empty path returns false without reporting anything.
    if (path.isEmpty())
        return false;
    const bool opened = fileHandler() ? fileHandler()(path) : systemOpensFile(path);
    if (!opened)
        reportFailure(failureMessageFor(QUrl::fromLocalFile(path)));
    return opened;
}

QString OpenUrl::failureMessageFor(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("tel"))
        return QStringLiteral("这台电脑上没有可以拨打电话的程序");
    if (url.isLocalFile())
        return QStringLiteral("这台电脑上没有可以打开此文件的程序");
    return QStringLiteral("这台电脑上没有可以打开此地址的程序");
}

void OpenUrl::setURLHandler(UrlHandler handler)
{
    // Moving in an empty function restores the system path.
    urlHandler() = std::move(handler);
}

void OpenUrl::setFileHandler(FileHandler handler)
{
    fileHandler() = std::move(handler);
}

void OpenUrl::setFailureReporter(FailureReporter reporter)
{
    failureReporter() = std::move(reporter);
}

} // namespace platform
