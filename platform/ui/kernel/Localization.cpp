/*
 * Parses a resource of "key" = "value"; entries into a process-wide hash on the first lookup,
 * answering later lookups from it. reload rebuilds the hash, and installQtTranslations installs at
 * most one QTranslator on qApp.
 */
#include "platform/ui/kernel/Localization.h"

#include "platform/foundation/Bundle.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>
#include <QHash>
#include <QRegularExpression>

namespace platform {

namespace {
QHash<QString, QString>& table()
{
    static QHash<QString, QString> t;
    return t;
}
bool g_loaded = false;

QString unescape(QString s)
{
    s.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    s.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    s.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return s;
}

void load()
{
    // The flag is set before the file is opened, so an unreadable file leaves an empty table that
    // is not retried until reload.
    g_loaded = true;
    table().clear();
    QFile f(Bundle::pathForResource(QStringLiteral("Localizable"), QStringLiteral("strings")));
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(f.readAll());
    // Inside quotes, a backslash escapes the next character, so \" does not end a key. Text that
    // does not match is skipped, and a repeated key keeps its last value.
    static const QRegularExpression re(
        QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\"\\s*=\\s*\"((?:[^\"\\\\]|\\\\.)*)\"\\s*;"));
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        table().insert(unescape(m.captured(1)), unescape(m.captured(2)));
    }
}
}

QString Localization::localizedString(const QString& key)
{
    if (!g_loaded)
        load();
    // A missing key returns the key itself.
    return table().value(key, key);
}

void Localization::reload()
{
    load();
}

void Localization::installQtTranslations()
{
    static bool installed = false;
    // Without qApp, the flag stays unset, so a later call made once the application exists can
    // still install.
    if (installed || !qApp)
        return;
    installed = true;
    auto* qt = new QTranslator(qApp);
    // The translator is parented to qApp and is deleted at once when loading fails.
    if (qt->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}

} // namespace platform
