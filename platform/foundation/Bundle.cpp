#include "platform/foundation/Bundle.h"

#include "platform/foundation/PropertyList.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#ifndef CAMPUS_RESOURCES_DIR
#define CAMPUS_RESOURCES_DIR "resources"
#endif

namespace platform {

namespace {

QString& configuredDir()
{
    static QString dir;
    return dir;
}

} // namespace

QString Bundle::resourcesDir()
{
    const QString fromEnv = qEnvironmentVariable("CAMPUS_RESOURCES");
    if (!fromEnv.isEmpty())
        return fromEnv;
    if (!configuredDir().isEmpty())
        return configuredDir();
    return QStringLiteral(CAMPUS_RESOURCES_DIR);
}

void Bundle::setResourcesDir(const QString& dir)
{
    configuredDir() = dir;
}

QString Bundle::plainName(const QString& name)
{
    const QString last = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    if (last == QLatin1String(".") || last == QLatin1String(".."))
        return {};
    for (const QChar c : last)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return {};
    return last;
}

QString Bundle::pathForResource(const QString& name, const QString& type)
{
    if (name.isEmpty())
        return {};
    const QString fileName = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    // "images/name" may name a sub-folder, but nothing may lead out of the
    // folder or name it from the root.
    const QStringList parts = fileName.split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")
            || part.contains(QLatin1Char('\\')) || plainName(part) != part)
            return {};
    const QString dir = resourcesDir();
    const QString direct = dir + QLatin1Char('/') + fileName;
    if (QFileInfo(direct).isFile())
        return direct;

    // Compared as names, not as patterns: "*" names no file. Sorted so that
    // the same tree always gives the same answer.
    QStringList found;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == fileName)
            found << path;
    }
    if (found.isEmpty())
        return {};
    found.sort();
    return found.first();
}

QVariantMap Bundle::infoDictionary()
{
    const std::optional<QVariant> info = readPlistFile(resourcesDir() + QStringLiteral("/Info.plist"));
    return info ? info->toMap() : QVariantMap();
}

QString Bundle::bundleVersion()
{
    const QVariant v = infoDictionary().value(QStringLiteral("CFBundleVersion"));
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::LongLong)
        return v.toString();
    return {};
}

} // namespace platform
