#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The app's user-defaults store: a property-list file in the app data folder,
// rewritten atomically on every change. Registered defaults answer reads of
// keys that were never set and are not stored.
namespace platform {

class UserDefaults {
public:
    static UserDefaults& standardUserDefaults();

    void registerDefaults(const QVariantMap& defaults);
    QVariant objectForKey(const QString& key) const;   // invalid when neither set nor registered
    bool hasStoredObjectForKey(const QString& key) const;   // set, not merely registered
    QString stringForKey(const QString& key) const;    // "" when not a text
    QVariantMap dictionaryForKey(const QString& key) const;
    QVariantList arrayForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;

    void setObject(const QString& key, const QVariant& value); // invalid value removes
    void removeObjectForKey(const QString& key);
    bool synchronize();                                   // writes now; true on success

    QString filePath() const;
    // Drops what is in memory and reads the file again (a "restart" in tests).
    void reload();

private:
    UserDefaults();
    bool write();
    void ensureLoaded() const;   // the file is read on first use, not at start
    mutable bool m_loaded = false;
    mutable QVariantMap m_values;
    QVariantMap m_registered;
    mutable QString m_path;
};

} // namespace platform
