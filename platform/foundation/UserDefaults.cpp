#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Values.h"

#include <QDebug>

namespace platform {

UserDefaults::UserDefaults() = default;

UserDefaults& UserDefaults::standardUserDefaults()
{
    static UserDefaults instance;
    return instance;
}

void UserDefaults::ensureLoaded() const
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_path = appDataDirectory() + QStringLiteral("/UserDefaults.plist");
    // A run killed in the middle of a write may have left its temporary file.
    removeLeftoverSaveFiles(m_path);
    // A missing or unreadable file starts the store empty; the next change
    // writes a sound one in its place.
    const std::optional<QVariant> stored = readPlistFile(m_path);
    m_values = (stored && stored->typeId() == QMetaType::QVariantMap) ? stored->toMap() : QVariantMap();
}

void UserDefaults::registerDefaults(const QVariantMap& defaults)
{
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        m_registered.insert(it.key(), it.value());
}

bool UserDefaults::hasStoredObjectForKey(const QString& key) const
{
    ensureLoaded();
    return m_values.contains(key);
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    ensureLoaded();
    auto it = m_values.constFind(key);
    if (it != m_values.cend())
        return it.value();
    return m_registered.value(key);
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

QVariantList UserDefaults::arrayForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList)
               ? v.toList() : QVariantList();
}

bool UserDefaults::boolForKey(const QString& key) const
{
    return boolValue(objectForKey(key));
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    return integerValue(objectForKey(key));
}

double UserDefaults::doubleForKey(const QString& key) const
{
    return doubleValue(objectForKey(key));
}

void UserDefaults::setObject(const QString& key, const QVariant& value)
{
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    // A value the file cannot hold is refused here, so that it cannot stop
    // every later write of the store.
    if (plistToBytes(value, PlistFormat::Binary).isEmpty()) {
        qWarning() << "UserDefaults: value of type" << value.typeName() << "for key" << key
                   << "cannot be stored";
        return;
    }
    ensureLoaded();
    m_values.insert(key, value);
    write();
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    ensureLoaded();
    if (m_values.remove(key) > 0)
        write();
}

bool UserDefaults::synchronize()
{
    ensureLoaded();
    return write();
}

QString UserDefaults::filePath() const
{
    ensureLoaded();
    return m_path;
}

void UserDefaults::reload()
{
    m_loaded = false;
    m_values.clear();
    ensureLoaded();
}

bool UserDefaults::write()
{
    // Only what was set goes to the file; registered defaults stay in memory.
    return writePlistFile(m_path, m_values, PlistFormat::Binary);
}

} // namespace platform
