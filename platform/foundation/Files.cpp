/*
 * Returns the app's folders and turns outside text into a single file name that cannot leave its
 * folder. Each folder is created on every call. safeFileName walks the text by code point,
 * replacing separators and control characters, and stops before a 200-byte UTF-8 cap.
 * safeChildPath joins that name to a cleaned folder path. removeLeftoverSaveFiles deletes stale
 * QSaveFile siblings of a target, matched by a name pattern.
 */
#include "platform/foundation/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform {

namespace {

constexpr int kMaxNameBytes = 200;

QString ensureDir(const QString& path)
{
    // Missing parent folders are created too; a folder that already exists is left as it is.
    QDir().mkpath(path);
    return path;
}

bool isUnsafe(char32_t c)
{
    return c == U'/' || c == U'\\' || c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

int utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

} // namespace

QString appDataDirectory()
{
    return ensureDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString documentsDirectory()
{
    return ensureDir(appDataDirectory() + QStringLiteral("/Documents"));
}

QString cachesDirectory()
{
    return ensureDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}

QString safeFileName(const QString& name)
{
    QString result;
    int bytes = 0;
    // Walk by code point so that the byte cap never splits a character; a lone
    // surrogate becomes U+FFFD as it would in UTF-8.
    for (char32_t c : name.toUcs4()) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (isUnsafe(c))
            c = U'_';
        const int length = utf8Length(c);
        // With 199 bytes used and a three-byte CJK character next, 202 exceeds 200, so the name
        // ends at 199 bytes.
        if (bytes + length > kMaxNameBytes)
            break;
        bytes += length;
        result += QString::fromUcs4(&c, 1);
    }
    if (result.isEmpty() || result == QLatin1String(".") || result == QLatin1String(".."))
        result = QString(qMax<qsizetype>(1, result.size()), QLatin1Char('_'));
    return result;
}

QString safeChildPath(const QString& dir, const QString& name)
{
    if (dir.isEmpty())
        return safeFileName(name);
    const QString base = QDir::cleanPath(dir);
    // cleanPath keeps a trailing slash only for the root "/", so this check avoids a doubled
    // separator there.
    return base.endsWith(QLatin1Char('/')) ? base + safeFileName(name)
                                           : base + QLatin1Char('/') + safeFileName(name);
}

void removeLeftoverSaveFiles(const QString& path)
{
    const QFileInfo target(path);
    QDir dir = target.absoluteDir();
    const QString name = target.fileName();
    if (name.isEmpty())
        return;
    // QSaveFile links its unnamed file in as "<name>." and six letters or
    // digits before renaming it over the target.
    const QRegularExpression leftover(QStringLiteral("^%1\\.[A-Za-z0-9]{6}$")
                                          .arg(QRegularExpression::escape(name)));
    const QStringList candidates = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& candidate : candidates)
        if (leftover.match(candidate).hasMatch())
            dir.remove(candidate);
}

} // namespace platform
