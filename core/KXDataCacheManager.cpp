/*
 * Stateless helpers map a user id and a cache name to one archive file and read or write it whole.
 * The generic layer refuses an empty user id, and every reader returns an invalid variant when the
 * id is empty, the file is missing or the archive cannot be read. The named savers check the
 * reply's shape first (a non-empty list or a map), so a malformed or empty reply never replaces a
 * good cache. Favourites are a list of maps kept under "collect" and matched by the text of their
 * "id". Conversation files are removed by name.
 */
#include "core/KXDataCacheManager.h"

#include "core/UserInfoManager.h"
#include "platform/foundation/Archive.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Values.h"

#include <QDir>
#include <QFile>
#include <QVariantMap>

#include <cmath>

namespace {

bool isNonEmptyArray(const QVariant& v)
{
    // An empty list is refused, so an empty reply does not wipe the last cached list.
    return v.typeId() == QMetaType::QVariantList && !v.toList().isEmpty();
}

bool isDictionary(const QVariant& v)
{
    return v.typeId() == QMetaType::QVariantMap;
}

// Only a non-empty text names a sender; a number or an empty text does not.
QString senderId(const QVariant& fromId)
{
    return fromId.typeId() == QMetaType::QString ? fromId.toString() : QString();
}

// Favourite ids compare by their text form, so 8 and "8" are the same id.
QString idText(const QVariant& id)
{
    // Only Double is normalised; an int 8 already gives "8" through toString(). Example: 8.0 gives
    // "8", matching a stored "8", while 8.5 falls through and keeps its fraction.
    if (id.typeId() == QMetaType::Double) {
        // Only a whole number within range has an integer text; 1e300 keeps its own.
        const double d = id.toDouble();
        // NaN fails the comparison and falls through to toString().
        if (std::abs(d) < 9223372036854775808.0 && d == std::trunc(d))
            return QString::number(static_cast<qint64>(d));
    }
    return id.toString();
}

} // namespace

QString KXDataCacheManager::currentUserId()
{
    const auto user = UserInfoManager::sharedInstance().user();
    // With nobody logged in, the id is empty, so every current-user save does nothing and every
    // read is invalid.
    return user ? user->notice_uid : QString();
}

// Example: user "42" and cache "chatlist" give "42_chatlist_data".
QString KXDataCacheManager::pathForUserId(const QString& userId, const QString& fileName)
{
    // The name is made safe as a whole: ids come from the server.
    return platform::safeChildPath(platform::documentsDirectory(),
                                   QStringLiteral("%1_%2_data").arg(userId, fileName));
}

bool KXDataCacheManager::saveCacheWithObject(const QVariant& object, const QString& userId,
                                             const QString& fileName)
{
    if (userId.isEmpty() || !object.isValid())
        return false;
    // Returns the archive call's result; the wrappers below drop it.
    return platform::archiveToFile(object, pathForUserId(userId, fileName));
}

QVariant KXDataCacheManager::dataObjectCacheWithUserId(const QString& userId, const QString& fileName)
{
    if (userId.isEmpty())
        return QVariant();
    const QString path = pathForUserId(userId, fileName);
    // A missing file is answered at once. An unreadable archive maps to an invalid variant through
    // value_or.
    if (!QFile::exists(path))
        return QVariant();
    return platform::unarchiveFromFile(path).value_or(QVariant());
}

void KXDataCacheManager::saveCacheWithData(const QVariant& data, const QString& userId, const QString& fileName)
{
    if (!userId.isEmpty())
        saveCacheWithObject(data, userId, fileName);
}

void KXDataCacheManager::saveCacheWithDataInfo(const QVariant& dataInfo, const QString& userId,
                                               const QString& fileName)
{
    // The DataInfo variants only forward, so both names share one file scheme.
    saveCacheWithData(dataInfo, userId, fileName);
}

QVariant KXDataCacheManager::dataCacheWithUserId(const QString& userId, const QString& fileName)
{
    return userId.isEmpty() ? QVariant() : dataObjectCacheWithUserId(userId, fileName);
}

QVariant KXDataCacheManager::dataInfoCacheWithUserId(const QString& userId, const QString& fileName)
{
    return dataCacheWithUserId(userId, fileName);
}

void KXDataCacheManager::saveCurrentUserCacheWithData(const QVariant& data, const QString& fileName)
{
    saveCacheWithData(data, currentUserId(), fileName);
}

QVariant KXDataCacheManager::dataCacheWithCurrentUserWithfileName(const QString& fileName)
{
    return dataCacheWithUserId(currentUserId(), fileName);
}

void KXDataCacheManager::saveCurrentUserChatListCacheWithData(const QVariant& data)
{
    // Only a non-empty list is saved; the same rule guards the conversation and discovery lists.
    if (isNonEmptyArray(data))
        saveCacheWithData(data, currentUserId(), QStringLiteral("chatlist"));
}

QVariant KXDataCacheManager::dataCacheWithCurrentUserChatList()
{
    return dataCacheWithUserId(currentUserId(), QStringLiteral("chatlist"));
}

void KXDataCacheManager::saveCurrentUserChatViewCacheObjectWithData(const QVariant& data, const QVariant& fromId)
{
    // Saving needs a sender given as text. A numeric fromId makes an empty sender, and nothing is
    // saved.
    const QString sender = senderId(fromId);
    // This object cache takes any valid value, unlike the list cache below, which needs a
    // non-empty list.
    if (data.isValid() && !sender.isEmpty())
        saveCacheWithObject(data, currentUserId(), QStringLiteral("chatview_object_%1").arg(sender));
}

QVariant KXDataCacheManager::dataCacheObjectWithCurrentUserChatVeiwFromId(const QVariant& fromId)
{
    return dataObjectCacheWithUserId(currentUserId(),
                                     QStringLiteral("chatview_object_%1").arg(platform::availableStringValue(fromId)));
}

void KXDataCacheManager::saveCurrentUserChatViewCacheWithData(const QVariant& data, const QVariant& fromId)
{
    const QString sender = senderId(fromId);
    if (isNonEmptyArray(data) && !sender.isEmpty())
        saveCacheWithData(data, currentUserId(), QStringLiteral("chatview_%1").arg(sender));
}

QVariant KXDataCacheManager::dataCacheWithCurrentUserChatVeiwFromId(const QVariant& fromId)
{
    return dataCacheWithUserId(currentUserId(),
                               QStringLiteral("chatview_%1").arg(platform::availableStringValue(fromId)));
}

void KXDataCacheManager::saveCurrentUserUniversityDataInfoCacheWithData(const QVariant& data)
{
    if (isDictionary(data))
        saveCacheWithDataInfo(data, currentUserId(), QStringLiteral("UniversityDataInfo"));
}

QVariant KXDataCacheManager::dataInfoCacheWithCurrentUserUniversityDataInfo()
{
    return dataInfoCacheWithUserId(currentUserId(), QStringLiteral("UniversityDataInfo"));
}

void KXDataCacheManager::saveCurrentUserSimpleDataInfoCacheWithData(const QVariant& data)
{
    if (isDictionary(data))
        saveCacheWithDataInfo(data, currentUserId(), QStringLiteral("StudentSimpleInfo"));
}

QVariant KXDataCacheManager::dataInfoCacheWithCurrentUserSimpleDataInfo()
{
    return dataInfoCacheWithUserId(currentUserId(), QStringLiteral("StudentSimpleInfo"));
}

void KXDataCacheManager::saveCurrentUserCurriculumDataInfoCacheWithData(const QVariant& data)
{
    if (isDictionary(data))
        saveCacheWithDataInfo(data, currentUserId(), QStringLiteral("CurriculumDataInfo"));
}

QVariant KXDataCacheManager::dataInfoCacheWithCurriculumDataInfo()
{
    return dataInfoCacheWithUserId(currentUserId(), QStringLiteral("CurriculumDataInfo"));
}

void KXDataCacheManager::saveCurrentUserDiscoveryListCacheWithDataEntry(const QVariant& data)
{
    if (isNonEmptyArray(data))
        saveCacheWithData(data, currentUserId(), QStringLiteral("DiscoveryList"));
}

QVariant KXDataCacheManager::dataCacheWithCurrentUserDiscoveryList()
{
    return dataCacheWithUserId(currentUserId(), QStringLiteral("DiscoveryList"));
}

QVariantList KXDataCacheManager::collectEntrys()
{
    // A missing file or a non-list value gives an empty list.
    return dataCacheWithUserId(currentUserId(), QStringLiteral("collect")).toList();
}

void KXDataCacheManager::saveCollectEntrys(const QVariant& entries)
{
    // An empty list is accepted here, unlike the other list caches, so the favourites can be saved
    // empty.
    if (entries.typeId() == QMetaType::QVariantList)
        saveCacheWithData(entries, currentUserId(), QStringLiteral("collect"));
}

bool KXDataCacheManager::collectEntryHavedNewsItem(const QVariantList& entries, const QVariantMap& newsItem)
{
    return collectItemInCollectEntryByNewsItemId(entries, newsItem.value(QStringLiteral("id"))).isValid();
}

QVariant KXDataCacheManager::collectItemInCollectEntryByNewsItemId(const QVariantList& entries,
                                                                  const QVariant& newsItemId)
{
    const QString wanted = idText(newsItemId);
    // Linear scan that returns the first entry whose id text matches. An entry that is not a map
    // has no id.
    for (const QVariant& entry : entries) {
        if (idText(entry.toMap().value(QStringLiteral("id"))) == wanted)
            return entry;
    }
    return QVariant();
}

bool KXDataCacheManager::collectEntryHavedNewsItem(const QVariantMap& newsItem)
{
    return collectEntryHavedNewsItem(collectEntrys(), newsItem);
}

QVariantList KXDataCacheManager::collectEntryAddNewsItem(const QVariantList& entries, const QVariantMap& newsItem)
{
    // A duplicate returns the list unchanged, so an id appears at most once through this path.
    if (collectEntryHavedNewsItem(entries, newsItem))
        return entries;
    QVariantList added = entries;
    added.append(newsItem);
    return added;
}

void KXDataCacheManager::collectEntryAddNewsItem(const QVariantMap& newsItem)
{
    const QVariantList entries = collectEntrys();
    // Reads the file once and writes only when an item was really added.
    if (!collectEntryHavedNewsItem(entries, newsItem))
        saveCollectEntrys(collectEntryAddNewsItem(entries, newsItem));
}

void KXDataCacheManager::clearAllDataCacheWithCurrentUserChatVeiw()
{
    const QDir documents(platform::documentsDirectory());
    if (!documents.exists())
        return;
    // Top level only: the downloads folder below holds no cache files.
    const QStringList names = documents.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        // A substring test: it also matches "chatview_object_" files, and it matches for every
        // user prefix.
        if (name.contains(QStringLiteral("chatview_")))
            QFile::remove(documents.filePath(name));
    }
}
