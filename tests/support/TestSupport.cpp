#include "tests/support/TestSupport.h"

#include "platform/ui/Window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace testsupport {

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void processEventsFor(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

QString scratchDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/scratch";
    QDir().mkpath(dir);
    return dir;
}

QString screensDir()
{
    // Beside the test binaries' folder, in the build tree.
    const QString dir = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../screens"));
    QDir().mkpath(dir);
    return dir;
}

QString saveFailureScreenshot(const QString& name)
{
    QWidget* window = platform::Window::keyWindow();
    if (!window || !window->isVisible())
        window = QApplication::activeWindow();
    if (!window) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                window = w;
                break;
            }
        }
    }
    if (!window || !window->isVisible())
        return {};
    QString safe = name;
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    const QString dir = screensDir() + QStringLiteral("/failed");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + safe + QStringLiteral(".png");
    // No event processing here: the failing test goes on from this very state.
    return window->grab().save(path, "PNG") ? path : QString();
}

} // namespace testsupport
