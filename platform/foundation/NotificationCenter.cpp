/*
 * Keeps a flat list of observer entries in one process-wide instance. Each entry holds a unique
 * id, a weakly held owner, a name and a handler. Posting first takes a snapshot of the ids that
 * match the name, then looks each one up again before calling it, so handlers may change the list
 * during delivery. An owner's first registration connects its destroyed signal, which purges that
 * owner's entries.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject* owner, const QString& name, Handler handler)
{
    if (!owner || !handler)
        return;
    // Only an owner's first entry connects to destroyed, so one destruction sweeps once rather
    // than once per name.
    const bool watched = std::any_of(m_entries.begin(), m_entries.end(),
                                     [owner](const Entry& e) { return e.owner == owner; });
    m_entries.push_back({m_nextId++, owner, name, std::move(handler)});
    // Entries of a destroyed owner are skipped by post (QPointer) and swept here.
    if (!watched)
        QObject::connect(owner, &QObject::destroyed, [this, owner] { removeObserver(owner); });
}

void NotificationCenter::removeObserver(QObject* owner)
{
    // Entries whose owner is already gone are dropped as well, whatever owner is passed.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [owner](const Entry& e) { return e.owner.isNull() || e.owner == owner; }),
                    m_entries.end());
}

void NotificationCenter::removeObserver(QObject* owner, const QString& name)
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [owner, &name](const Entry& e) {
                                       return e.owner.isNull() || (e.owner == owner && e.name == name);
                                   }),
                    m_entries.end());
}

void NotificationCenter::postNotificationName(const QString& name, const QVariant& object,
                                              const QVariantMap& userInfo)
{
    const Notification note{name, object, userInfo};
    // Handlers may add or remove observers (or delete owners) while we deliver.
    std::vector<quint64> ids;
    for (const Entry& e : m_entries) {
        if (e.name == name)
            ids.push_back(e.id);
    }
    for (quint64 id : ids) {
        auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
        if (it == m_entries.end() || it->owner.isNull())
            continue;
        // The handler is copied so that removing its entry during the call cannot destroy the
        // function while it runs.
        Handler handler = it->handler;
        handler(note);
    }
}

int NotificationCenter::observerCount(const QString& name) const
{
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), [&name](const Entry& e) {
        return e.name == name && !e.owner.isNull();
    }));
}

} // namespace platform

