#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The notice tab's groups, one record a sender ("from_id", "from_info",
// "text", "newest_time", "unread_count", "is_top", "cli_cache"), in the
// server's order; push messages and read counts change it locally.
//
// The records are guarded by a non-recursive lock. Each change takes it
// itself, around the lookup and, separately, around the change, and releases
// it before returning, so no caller ever holds it while the list is asked
// again. records() and findTopItemIndex() read without it (the table's
// callbacks do so on the main thread, as does the change while it holds it).
class NoticeGroupList {
public:
    enum class Change { UnknownSender, Unchanged, Changed };

    // Unread counts, their sum and every change of them stay within
    // 0...kMaxUnreadCount (the server's 32-bit range).
    static constexpr qint64 kMaxUnreadCount = 2147483647;

    const QVariantList& records() const { return m_records; }
    int count() const { return int(m_records.size()); }
    QVariantMap recordAt(int index) const { return m_records.value(index).toMap(); }
    QMutex& lock() const { return m_lock; }

    // Replaces every record (the cached list or a server reply).
    void replaceAll(const QVariantList& records);
    // A push message ("content", "extras" with "from_id" and "newest_time"):
    // the sender's group, unless its time is the same, takes the content as
    // preview and the new time, gains one unread notice and moves right below
    // the pinned groups.
    Change applyMessage(const QVariantMap& message);
    // A conversation read `readCount` notices of the sender.
    Change applyReadCount(const QString& fromId, qint64 readCount);
    // Sum of the unread counts (at most kMaxUnreadCount), under the lock.
    qint64 calculateUnreadCount() const;
    // Index of the last pinned group; -1 when none is pinned.
    int findTopItemIndex() const;

    static QString senderIdOf(const QVariantMap& record);
    static bool isTopOf(const QVariantMap& record);
    static qint64 unreadCountOf(const QVariantMap& record);

private:
    int indexOfSender(const QString& fromId) const;

    mutable QMutex m_lock;
    QVariantList m_records;
};
