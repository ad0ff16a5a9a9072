#include "platform/foundation/Bundle.h"

#include "platform/foundation/PropertyList.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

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

QString Bundle::pathForResource(const QString& name, const QString& type)
{
    if (name.isEmpty())
        return {};
    const QString fileName = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    const QString dir = resourcesDir();
    const QString direct = dir + QLatin1Char('/') + fileName;
    if (QFileInfo(direct).isFile())
        return direct;

    // Sorted so that the same tree always gives the same answer.
    QStringList found;
    QDirIterator it(dir, QStringList{fileName}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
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
