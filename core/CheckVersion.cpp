/*
 * Runs the app-wide update check and decides whether a server version is newer by comparing
 * leading integers. checkAppVersionFromNetwork() keeps one request in flight through a file-scope
 * flag. It drops the reply on error, on failure or when the version is not newer, and passes a
 * newer version on only while the screen still exists.
 * checkAppVersionInCellSuccessWithAppVersionInfo() prefers the screen's own invokable answer,
 * found by exact signature. Otherwise it shows an AppVersionView in an action-sheet popup over the
 * first platform window.
 */
#include "core/CheckVersion.h"

#include "core/AppVersionView.h"
#include "core/KXAPIManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Values.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/PopupPresenter.h"

#include <QApplication>
#include <QMetaMethod>
#include <QPointer>

#include <limits>

namespace {
// Set when a request goes out and cleared first in the reply handler, before any outcome is
// checked, so a failed check does not block the next one.
bool g_checking = false;

// The normalised signature given to indexOfMethod. A Q_INVOKABLE taking const QVariantMap&
// normalises to this text, and any other parameter type does not match.
const char* const kOwnAnswer = "checkAppVersionInCellSuccessWithAppVersionInfo(QVariantMap)";

// Returns the first top-level widget that is a platform::Window, in QApplication's listing order.
// Otherwise it falls back to the key window, which the caller checks for null.
platform::Window* firstWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<platform::Window*>(w))
            return window;
    return platform::Window::keyWindow();
}
} // namespace

qint64 CheckVersion::leadingInteger(const QVariant& value)
{
    // Floating values go through integerFromDouble, with 0 when that gives no value. Booleans
    // count as 0 or 1.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return platform::integerFromDouble(value.toDouble()).value_or(0);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    const QString text = platform::availableStringValue(value).trimmed();
    // Example: "  +12.5b" trims to "+12.5b". The sign is skipped, the digits "12" stop at '.', and
    // "+12" parses to 12. Text such as "v3" or "-" has no digits and gives 0.
    qsizetype end = 0;
    const bool negative = end < text.size() && text[end] == QLatin1Char('-');
    if (end < text.size() && (text[end] == QLatin1Char('-') || text[end] == QLatin1Char('+')))
        ++end;
    const qsizetype digits = end;
    while (end < text.size() && text[end] >= QLatin1Char('0') && text[end] <= QLatin1Char('9'))
        ++end;
    if (end == digits)
        return 0;
    bool ok = false;
    const qint64 number = text.left(end).toLongLong(&ok);
    if (ok)
        return number;
    // More digits than 64 bits hold: the nearest end, so a huge version
    // still reads as newer.
    return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

qint64 CheckVersion::appBuildNumber()
{
    return leadingInteger(platform::Bundle::infoDictionary().value(QStringLiteral("CFBundleVersion")));
}

bool CheckVersion::isNewerVersion(const QVariant& versionNumber)
{
    // Equal numbers are not newer. With build 120, a server value of "120" gives false and "121.0"
    // gives true.
    return appBuildNumber() < leadingInteger(versionNumber);
}

bool CheckVersion::isChecking() { return g_checking; }
void CheckVersion::resetForTesting() { g_checking = false; }

void CheckVersion::checkAppVersionFromNetwork(platform::ViewController* screen)
{
    if (g_checking)
        return;
    g_checking = true;
    // The QPointer lets the reply detect a screen destroyed while the request was out, so no call
    // goes into a freed object.
    QPointer<platform::ViewController> weak(screen);
    KXAPIManager::apiGetMobileVersionCompletionHandler(
        [weak](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            g_checking = false;
            if (error)
                return;
            const QVariantMap map = reply.toMap();
            if (!platform::boolValue(map.value(QStringLiteral("Success"))))
                return;
            const QVariantMap info = map.value(QStringLiteral("ReturnObj")).toMap();
            if (!isNewerVersion(info.value(QStringLiteral("VersionNumber"))))
                return;
            if (weak)
                checkAppVersionInCellSuccessWithAppVersionInfo(weak, info);
        });
}

void CheckVersion::checkAppVersionInCellSuccessWithAppVersionInfo(platform::ViewController* screen,
                                                                  const QVariantMap& versionInfo)
{
    // The screen's method runs synchronously and takes the place of the sheet, so nothing else is
    // shown.
    if (screen && screen->metaObject()->indexOfMethod(kOwnAnswer) >= 0) {
        QMetaObject::invokeMethod(screen, "checkAppVersionInCellSuccessWithAppVersionInfo", Qt::DirectConnection,
                                  Q_ARG(QVariantMap, versionInfo));
        return;
    }
    platform::Window* window = firstWindow();
    if (!window)
        return;
    // The sheet is created without a parent and handed to the presenter. Its kHeight height
    // becomes the action sheet's height.
    auto* sheet = new AppVersionView(versionInfo);
    auto* presenter = new platform::PopupPresenter(sheet, platform::PopupPresenter::StyleActionSheet, window);
    presenter->setSheetHeight(sheet->height());
    // With background taps off, the sheet closes only through its buttons, so a mandatory update
    // cannot be dismissed by tapping outside it.
    presenter->setDismissOnBackgroundTap(false);
    presenter->show(true);
}
