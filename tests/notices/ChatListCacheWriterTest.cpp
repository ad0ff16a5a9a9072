#include "core/KXDataCacheManager.h"
#include "notices/ChatListCacheWriter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QVariantMap>

namespace {

QVariantList listOf(int n)
{
    QVariantList list;
    for (int i = 0; i < n; ++i)
        list << QVariantMap{{"from_id", QString::number(i)}, {"unread_count", n}};
    return list;
}

} // namespace

// Writes land in the order asked, each in the file of the student it names;
// the last one asked is what the file holds.
TEST(ChatListCacheWriter, LastWriteOfEachStudentWins)
{
    for (int n = 1; n <= 30; ++n)
        ChatListCacheWriter::save("501", listOf(n));
    ChatListCacheWriter::save("502", listOf(4));
    ChatListCacheWriter::save("502", {});
    ChatListCacheWriter::save("", listOf(9));   // nobody: nothing
    ASSERT_TRUE(testsupport::waitUntil([] { return ChatListCacheWriter::isIdle(); }));

    EXPECT_EQ(KXDataCacheManager::dataCacheWithUserId("501", "chatlist").toList(), listOf(30));
    const QVariant second = KXDataCacheManager::dataCacheWithUserId("502", "chatlist");
    EXPECT_EQ(second.typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(second.toList().isEmpty());
    EXPECT_FALSE(KXDataCacheManager::dataCacheWithUserId("", "chatlist").isValid());
}
