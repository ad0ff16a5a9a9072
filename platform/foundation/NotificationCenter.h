#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

// Named notifications, delivered at once on the posting thread (the main
// thread) to every observer registered for the name. An observer belongs to
// an owner object and is dropped when the owner is destroyed.
namespace platform {

struct Notification {
    QString name;
    QVariant object;      // invalid QVariant for "no object"
    QVariantMap userInfo;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    void addObserver(QObject* owner, const QString& name, Handler handler);
    void removeObserver(QObject* owner);                       // every name
    void removeObserver(QObject* owner, const QString& name);
    void postNotificationName(const QString& name, const QVariant& object = QVariant(),
                              const QVariantMap& userInfo = QVariantMap());
    int observerCount(const QString& name) const;

private:
    struct Entry {
        quint64 id;
        QPointer<QObject> owner;
        QString name;
        Handler handler;
    };
    std::vector<Entry> m_entries;
    quint64 m_nextId = 1;
};

} // namespace platform
