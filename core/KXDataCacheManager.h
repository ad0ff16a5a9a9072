#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// Per-user cache files in the documents folder, one keyed archive a cache,
// named "<notice_uid>_<cache name>_data". Nothing is kept in memory: every
// read goes to the file and every save rewrites it whole (atomically). A
// reply saves here only while the student it was asked for is still the one
// logged in (UserInfoManager::isCurrentUser), so the "current user" savers
// write for that student.
class KXDataCacheManager {
public:
    // Generic layer.
    static QString pathForUserId(const QString& userId, const QString& fileName);
    static bool saveCacheWithObject(const QVariant& object, const QString& userId, const QString& fileName);
    static QVariant dataObjectCacheWithUserId(const QString& userId, const QString& fileName);
    static void saveCacheWithData(const QVariant& data, const QString& userId, const QString& fileName);
    static void saveCacheWithDataInfo(const QVariant& dataInfo, const QString& userId, const QString& fileName);
    static QVariant dataCacheWithUserId(const QString& userId, const QString& fileName);
    static QVariant dataInfoCacheWithUserId(const QString& userId, const QString& fileName);
    static void saveCurrentUserCacheWithData(const QVariant& data, const QString& fileName);
    static QVariant dataCacheWithCurrentUserWithfileName(const QString& fileName);

    // One save and one read a cache, for the current student.
    static void saveCurrentUserChatListCacheWithData(const QVariant& data);
    static QVariant dataCacheWithCurrentUserChatList();
    static void saveCurrentUserChatViewCacheObjectWithData(const QVariant& data, const QVariant& fromId);
    static QVariant dataCacheObjectWithCurrentUserChatVeiwFromId(const QVariant& fromId);
    static void saveCurrentUserChatViewCacheWithData(const QVariant& data, const QVariant& fromId);
    static QVariant dataCacheWithCurrentUserChatVeiwFromId(const QVariant& fromId);
    static void saveCurrentUserUniversityDataInfoCacheWithData(const QVariant& data);
    static QVariant dataInfoCacheWithCurrentUserUniversityDataInfo();
    static void saveCurrentUserSimpleDataInfoCacheWithData(const QVariant& data);
    static QVariant dataInfoCacheWithCurrentUserSimpleDataInfo();
    static void saveCurrentUserCurriculumDataInfoCacheWithData(const QVariant& data);
    static QVariant dataInfoCacheWithCurriculumDataInfo();
    static void saveCurrentUserDiscoveryListCacheWithDataEntry(const QVariant& data);
    static QVariant dataCacheWithCurrentUserDiscoveryList();

    // Favourites ("collect"), kept only on the device.
    static QVariantList collectEntrys();
    static void saveCollectEntrys(const QVariant& entries);
    static bool collectEntryHavedNewsItem(const QVariantList& entries, const QVariantMap& newsItem);
    static QVariant collectItemInCollectEntryByNewsItemId(const QVariantList& entries, const QVariant& newsItemId);
    static bool collectEntryHavedNewsItem(const QVariantMap& newsItem);
    static QVariantList collectEntryAddNewsItem(const QVariantList& entries, const QVariantMap& newsItem);
    static void collectEntryAddNewsItem(const QVariantMap& newsItem);

    // Deletes every conversation cache file (name holding "chatview_") of
    // every student; run at logout.
    static void clearAllDataCacheWithCurrentUserChatVeiw();

private:
    static QString currentUserId();
};
