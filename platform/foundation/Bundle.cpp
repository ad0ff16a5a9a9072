#include "platform/foundation/Bundle.h"

#include "platform/foundation/PropertyList.h"

#include <QDirIterator>
#include <QHash>
#include <QMutex>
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

// The file names of the resources tree, read in one walk per folder: a name
// below the top would otherwise walk the whole tree on every first look-up
// (three at launch, dozens when the tab shell comes). The shipped files do
// not change while the app runs; naming the folder again reads it anew.
struct ResourceIndex {
    QMutex mutex;
    QString dir;
    bool built = false;
    QHash<QString, QString> firstPath;   // file name -> first of its paths, sorted
};

ResourceIndex& resourceIndex()
{
    static ResourceIndex index;
    return index;
}

QString indexedPath(const QString& dir, const QString& fileName)
{
    ResourceIndex& index = resourceIndex();
    QMutexLocker lock(&index.mutex);
    if (!index.built || index.dir != dir) {
        index.firstPath.clear();
        // Compared as names, not as patterns: "*" names no file. The first
        // path in sorted order, so that the same tree always gives the same
        // answer.
        QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            auto found = index.firstPath.find(it.fileName());
            if (found == index.firstPath.end())
                index.firstPath.insert(it.fileName(), path);
            else if (path < found.value())
                found.value() = path;
        }
        index.dir = dir;
        index.built = true;
    }
    return index.firstPath.value(fileName);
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
    ResourceIndex& index = resourceIndex();
    QMutexLocker lock(&index.mutex);
    index.built = false;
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

    return indexedPath(dir, fileName);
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
