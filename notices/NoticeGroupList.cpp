#include "notices/NoticeGroupList.h"

#include "platform/foundation/Values.h"

#include <QMutexLocker>
#include <algorithm>

QString NoticeGroupList::senderIdOf(const QVariantMap& record)
{
    return platform::availableStringValue(record.value(QStringLiteral("from_id")));
}

bool NoticeGroupList::isTopOf(const QVariantMap& record)
{
    return platform::boolValue(record.value(QStringLiteral("is_top")));
}

qint64 NoticeGroupList::unreadCountOf(const QVariantMap& record)
{
    // A count that cannot be true (negative, a fraction, beyond the 32 bits
    // the server counts in), from a reply or a cached list, counts as none.
    return platform::countValue(record.value(QStringLiteral("unread_count"))).value_or(0);
}

void NoticeGroupList::replaceAll(const QVariantList& records)
{
    QMutexLocker locker(&m_lock);
    m_records.clear();
    m_records.reserve(records.size());
    // A row needs a dictionary; anything else in a reply or a file is left out.
    for (const QVariant& record : records)
        if (record.typeId() == QMetaType::QVariantMap)
            m_records.append(record);
}

int NoticeGroupList::indexOfSender(const QString& fromId) const
{
    for (int i = 0; i < m_records.size(); ++i)
        if (senderIdOf(m_records.at(i).toMap()) == fromId)
            return i;
    return -1;
}

int NoticeGroupList::findTopItemIndex() const
{
    int last = -1;
    for (int i = 0; i < m_records.size(); ++i)
        if (isTopOf(m_records.at(i).toMap()))
            last = i;
    return last;
}

NoticeGroupList::Change NoticeGroupList::applyMessage(const QVariantMap& message)
{
    const QVariantMap extras = message.value(QStringLiteral("extras")).toMap();
    const QVariant newestTime = extras.value(QStringLiteral("newest_time"));
    int index = -1;
    {
        QMutexLocker locker(&m_lock);
        index = indexOfSender(platform::availableStringValue(extras.value(QStringLiteral("from_id"))));
    }
    if (index < 0)
        return Change::UnknownSender;
    if (platform::integerValue(newestTime)
        == platform::integerValue(recordAt(index).value(QStringLiteral("newest_time"))))
        return Change::Unchanged;

    QMutexLocker locker(&m_lock);
    QVariantMap group = m_records.takeAt(index).toMap();
    group.insert(QStringLiteral("newest_time"), newestTime);
    group.insert(QStringLiteral("text"), message.value(QStringLiteral("content")));
    group.insert(QStringLiteral("unread_count"), std::min(unreadCountOf(group) + 1, kMaxUnreadCount));
    m_records.insert(findTopItemIndex() + 1, group);
    return Change::Changed;
}

NoticeGroupList::Change NoticeGroupList::applyReadCount(const QString& fromId, qint64 readCount)
{
    int index = -1;
    {
        QMutexLocker locker(&m_lock);
        index = indexOfSender(fromId);
    }
    if (index < 0)
        return Change::UnknownSender;

    QMutexLocker locker(&m_lock);
    QVariantMap group = m_records.at(index).toMap();
    // Both counts are 32-bit numbers, as the server sends them.
    const qint64 read = qBound<qint64>(0, readCount, kMaxUnreadCount);
    group.insert(QStringLiteral("unread_count"), std::max<qint64>(0, unreadCountOf(group) - read));
    group.insert(QStringLiteral("cli_cache"), false);
    m_records[index] = group;
    return Change::Changed;
}

qint64 NoticeGroupList::calculateUnreadCount() const
{
    QMutexLocker locker(&m_lock);
    qint64 sum = 0;
    for (const QVariant& record : m_records)
        sum = std::min(sum + unreadCountOf(record.toMap()), kMaxUnreadCount);
    return sum;
}
