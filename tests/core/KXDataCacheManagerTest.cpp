/*
 * Tests KXDataCacheManager, which keeps each student's caches as files in the documents folder,
 * located by pathForUserId from the logged-in notice_uid and a cache name. Each save helper has
 * its own rule for which data it writes. Reads only see the current student's files. With no
 * student logged in, nothing is written. loginAs and logout drive the UserInfoManager singleton
 * that supplies the current user.
 */
#include "core/KXDataCacheManager.h"

#include "core/UserInfoManager.h"
#include "platform/foundation/Files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

using C = KXDataCacheManager;

namespace {

void loginAs(const QString& noticeUid)
{
    // uid differs from notice_uid, and the file paths follow notice_uid, as pathForUserId("A",
    // ...) shows.
    UserInfoManager::sharedInstance().setUserWithInfo(
        QVariantMap{{"uid", "u-" + noticeUid}, {"token", "t"}, {"notice_token", "nt"}, {"notice_uid", noticeUid}});
}

void logout()
{
    // The chat view caches are cleared after the user; the test below finds no chatview_ file left
    // from either student.
    UserInfoManager::sharedInstance().setUserWithInfo(QVariant());
    C::clearAllDataCacheWithCurrentUserChatVeiw();
}

QVariantList groups()
{
    return {QVariantMap{{"from_id", "9"}, {"from_name", "教务处"}, {"unread", 3}}};
}

QStringList documentsEntries()
{
    return QDir(platform::documentsDirectory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

} // namespace

// An empty list does not overwrite the chat list or the discovery list. An empty dictionary is
// stored as university info. Simple info accepts only a dictionary. A chat view saved under an
// empty id, or under the number 9, cannot be read back as "9".
TEST(KXDataCacheManager, EachCacheKeepsItsGuard)
{
    loginAs("A");
    C::saveCurrentUserChatListCacheWithData(groups());
    C::saveCurrentUserChatListCacheWithData(QVariantList{});          // empty list: previous stays
    EXPECT_EQ(C::dataCacheWithCurrentUserChatList(), QVariant(groups()));

    C::saveCurrentUserDiscoveryListCacheWithDataEntry(QVariantList{QVariantMap{{"id", 1}}});
    C::saveCurrentUserDiscoveryListCacheWithDataEntry(QVariantList{});
    EXPECT_EQ(C::dataCacheWithCurrentUserDiscoveryList().toList().size(), 1);

    C::saveCurrentUserUniversityDataInfoCacheWithData(QVariantMap{});  // an empty dictionary is stored
    EXPECT_EQ(C::dataInfoCacheWithCurrentUserUniversityDataInfo(), QVariant(QVariantMap{}));
    C::saveCurrentUserSimpleDataInfoCacheWithData(QVariantList{1});   // not a dictionary: nothing
    EXPECT_FALSE(C::dataInfoCacheWithCurrentUserSimpleDataInfo().isValid());

    C::saveCurrentUserChatViewCacheObjectWithData(QVariantMap{{"list", QVariantList{}}}, QString(""));
    C::saveCurrentUserChatViewCacheObjectWithData(QVariantMap{{"list", QVariantList{}}}, 9);
    EXPECT_FALSE(C::dataCacheObjectWithCurrentUserChatVeiwFromId("9").isValid());

    C::saveCollectEntrys(QVariantList{QVariantMap{{"id", 8}}});
    C::saveCollectEntrys(QVariantList{});                              // the last favourite removed
    EXPECT_TRUE(C::collectEntrys().isEmpty());
    // Saving an empty favourites list keeps the file, now holding no entries, rather than deleting
    // it.
    EXPECT_TRUE(QFile::exists(C::pathForUserId("A", "collect")));
}

// A's chat list survives B's session, and B never sees it.
TEST(KXDataCacheManager, TwoStudentsOnOnePhone)
{
    loginAs("A");
    C::saveCurrentUserChatListCacheWithData(groups());
    const QVariantMap page{{"list", QVariantList{QVariantMap{{"id", 1}, {"title", "通知"}}}},
                           {"paging", QVariantMap{{"page", 1}, {"hasNext", false}}}};
    C::saveCurrentUserChatViewCacheObjectWithData(page, QString("9"));
    EXPECT_EQ(C::dataCacheObjectWithCurrentUserChatVeiwFromId("9"), QVariant(page));
    logout();

    loginAs("B");
    EXPECT_FALSE(C::dataCacheWithCurrentUserChatList().isValid());
    C::saveCurrentUserChatViewCacheObjectWithData(page, QString("9"));
    logout();

    loginAs("A");
    EXPECT_EQ(C::dataCacheWithCurrentUserChatList(), QVariant(groups()));
    EXPECT_FALSE(C::dataCacheObjectWithCurrentUserChatVeiwFromId("9").isValid());
    for (const QString& name : documentsEntries())
        EXPECT_FALSE(name.contains("chatview_")) << name.toStdString();
}

// With no student, saves write nothing, reads come back empty, and saveCacheWithObject with an
// empty user returns false.
TEST(KXDataCacheManager, NoStudentNoFiles)
{
    C::saveCurrentUserChatListCacheWithData(groups());
    C::saveCollectEntrys(QVariantList{QVariantMap{{"id", 1}}});
    EXPECT_TRUE(C::collectEntrys().isEmpty());
    EXPECT_FALSE(C::dataCacheWithCurrentUserChatList().isValid());
    EXPECT_FALSE(C::saveCacheWithObject(groups(), "", "chatlist"));
    EXPECT_TRUE(documentsEntries().isEmpty());
}

// Ids are compared as text, so 8 and "8" match. Adding an item whose id is already present leaves
// the list at two entries.
TEST(KXDataCacheManager, FavouriteIdsCompareAsText)
{
    const QVariantList entries{QVariantMap{{"id", 8}, {"title", "a"}}, QVariantMap{{"id", "9"}}};
    EXPECT_TRUE(C::collectEntryHavedNewsItem(entries, QVariantMap{{"id", "8"}}));
    EXPECT_TRUE(C::collectEntryHavedNewsItem(entries, QVariantMap{{"id", 9}}));
    EXPECT_FALSE(C::collectEntryHavedNewsItem(entries, QVariantMap{{"id", 10}}));
    EXPECT_EQ(C::collectItemInCollectEntryByNewsItemId(entries, "8").toMap().value("title"), "a");
    EXPECT_EQ(C::collectEntryAddNewsItem(entries, QVariantMap{{"id", "8"}}).size(), 2);
    EXPECT_EQ(C::collectEntryAddNewsItem(entries, QVariantMap{{"id", 11}}).size(), 3);

    // A whole double is its integer text; one beyond 64 bits keeps its own
    // text and matches no other id.
    const QVariantList far{QVariantMap{{"id", 1e300}}, QVariantMap{{"id", 12.0}}};
    // 1e300 is compared by its own text, so it is not clamped to the 64-bit limits that the last
    // two ids test.
    EXPECT_TRUE(C::collectEntryHavedNewsItem(far, QVariantMap{{"id", 1e300}}));
    EXPECT_TRUE(C::collectEntryHavedNewsItem(far, QVariantMap{{"id", "12"}}));
    EXPECT_FALSE(C::collectEntryHavedNewsItem(far, QVariantMap{{"id", "-9223372036854775808"}}));
    EXPECT_FALSE(C::collectEntryHavedNewsItem(far, QVariantMap{{"id", "9223372036854775807"}}));
}

TEST(KXDataCacheManager, CorruptOrTruncatedFileReadsAsNone)
{
    loginAs("A");
    C::saveCurrentUserChatListCacheWithData(groups());
    const QString path = C::pathForUserId("A", "chatlist");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();

    // A truncated file, one that is not an archive, and an empty file each read as no data, not as
    // a partial list.
    for (const QByteArray& bad : {whole.left(whole.size() / 2), QByteArray("garbage, not an archive"), QByteArray()}) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bad);
        f.close();
        EXPECT_FALSE(C::dataCacheWithCurrentUserChatList().isValid());
    }
}

TEST(KXDataCacheManager, FailedWriteLeavesThePreviousFile)
{
    loginAs("A");
    C::saveCurrentUserChatListCacheWithData(groups());
    QVariantList bigger;
    for (int i = 0; i < 2000; ++i)
        bigger << QVariantMap{{"from_id", QString::number(i)}, {"from_name", "某某学院办公室"}};

    // The write dies midway: the process may not grow any file past 512 bytes
    // (this holds for root too, unlike folder permissions).
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // With SIGXFSZ ignored, going past the size limit makes the write fail with an error instead
    // of ending the test process.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    C::saveCurrentUserChatListCacheWithData(bigger);
    // Restores the old limit right away so later file writes are not cut short.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(C::dataCacheWithCurrentUserChatList(), QVariant(groups()));
    // Only the earlier chat list file remains, so the failed save left no partial file beside it.
    EXPECT_EQ(QDir(platform::documentsDirectory()).entryList(QDir::Files).size(), 1); // no temporary left
}

// Ids containing "/" or ".." are saved and read back, but their files stay directly in the
// documents folder, and nothing matching "*_data" appears in its parent.
TEST(KXDataCacheManager, SenderIdsCannotLeaveTheDocumentsFolder)
{
    loginAs("A");
    const QString documents = QDir(platform::documentsDirectory()).canonicalPath();
    for (const QString& id : {QString("../x"), QString("a/b"), QString(".."), QString("../../etc/passwd")}) {
        C::saveCurrentUserChatViewCacheObjectWithData(QVariantMap{{"id", id}}, id);
        EXPECT_EQ(C::dataCacheObjectWithCurrentUserChatVeiwFromId(id), QVariant(QVariantMap{{"id", id}}));
        EXPECT_EQ(QFileInfo(C::pathForUserId("A", "chatview_object_" + id)).absolutePath(), documents);
    }
    EXPECT_EQ(QDir(documents + "/..").entryList(QStringList{"*_data"}, QDir::Files).size(), 0);
}
