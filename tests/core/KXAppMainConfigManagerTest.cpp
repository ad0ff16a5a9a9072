/*
 * Tests KXAppMainConfigManager, which reads a dictionary of grouped settings and uses
 * KX_App_Main_Is_Publish to choose the Publish or the Test subset of each group. configList builds
 * such a dictionary in memory, with the flag and the channels optional, so the constructor can be
 * tested directly. sharedInstance instead loads the file named by CAMPUS_CONFIG, or a list shipped
 * with the app when that variable is unset.
 */
#include "core/KXAppMainConfigManager.h"

#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// A full list whose publish and test sets differ in every value.
QVariantMap configList(const QVariant& isPublish, const QVariant& pushTestChannel,
                       const QVariant& umengTestChannel, const QVariant& mainChannel)
{
    // Drops invalid QVariants, so a channel passed as QVariant() is absent from its Test group. An
    // empty string, by contrast, stays present.
    auto set = [](const QVariantMap& m) {
        QVariantMap out;
        for (auto it = m.begin(); it != m.end(); ++it)
            if (it.value().isValid())
                out.insert(it.key(), it.value());
        return out;
    };
    QVariantMap list{
        {"KX_App_School_Name", "示范大学"},
        {"KX_App_Main_Host", QVariantMap{
             {"KX_App_Main_Host_Publish", QVariantMap{{"KX_App_Main_Host_1", "https://p1"}, {"KX_App_Main_Host_2", "https://p2"}}},
             {"KX_App_Main_Host_Test", QVariantMap{{"KX_App_Main_Host_1", "http://t1"}, {"KX_App_Main_Host_2", "http://t2"}}}}},
        {"KX_Jpush_Config", QVariantMap{
             {"KX_Jpush_Config_Publish", QVariantMap{{"KX_Jpush_appKey", "pk"}, {"KX_Jpush_channel", "pushP"}, {"KX_Jpush_isProduction", true}}},
             {"KX_Jpush_Config_Test", set({{"KX_Jpush_appKey", "tk"}, {"KX_Jpush_channel", pushTestChannel}, {"KX_Jpush_isProduction", false}})}}},
        {"KX_UMeng_Config", QVariantMap{
             {"KX_UMeng_Config_Publish", QVariantMap{{"KX_UMeng_appKey", "up"}, {"KX_UMeng_channel", "umP"}}},
             {"KX_UMeng_Config_Test", set({{"KX_UMeng_appKey", "ut"}, {"KX_UMeng_channel", umengTestChannel}})}}},
        {"KX_App_Main_Secrect_Code", QVariantMap{
             {"KX_App_Main_Secrect_Code_Publish", "codeP"}, {"KX_App_Main_Secrect_Code_Test", "codeT"}}},
    };
    // Leaves the flag out entirely when it is invalid, so "missing" can be tested apart from
    // false.
    if (isPublish.isValid())
        list.insert("KX_App_Main_Is_Publish", isPublish);
    if (mainChannel.isValid())
        list.insert("KX_App_Main_channel", mainChannel);
    return list;
}

} // namespace

// A true flag picks the Publish subset of every group. A false or missing flag picks every Test
// subset. The school name lies outside the groups and is the same in both.
TEST(KXAppMainConfigManager, PublishFlagPicksTheSetOfEveryGroup)
{
    const KXAppMainConfigManager publish(configList(true, "pushT", "umT", "main"));
    EXPECT_TRUE(publish.isPublish());
    EXPECT_EQ(publish.KX_App_Main_Host_1(), "https://p1");
    EXPECT_EQ(publish.KX_App_Main_Host_2(), "https://p2");
    EXPECT_EQ(publish.KX_Jpush_appKey(), "pk");
    EXPECT_TRUE(publish.KX_Jpush_isProduction());
    EXPECT_EQ(publish.KX_UMeng_appKey(), "up");
    EXPECT_EQ(publish.KX_App_Main_Secrect_Code(), "codeP");
    EXPECT_EQ(publish.KX_App_School_Name(), "示范大学");

    for (const QVariant& flag : {QVariant(false), QVariant()}) {
        const KXAppMainConfigManager test(configList(flag, "pushT", "umT", "main"));
        EXPECT_FALSE(test.isPublish());
        EXPECT_EQ(test.KX_App_Main_Host_1(), "http://t1");
        EXPECT_EQ(test.KX_Jpush_appKey(), "tk");
        EXPECT_FALSE(test.KX_Jpush_isProduction());
        EXPECT_EQ(test.KX_UMeng_appKey(), "ut");
        EXPECT_EQ(test.KX_App_Main_Secrect_Code(), "codeT");
    }
}

// An empty or missing group channel falls back to KX_App_Main_channel, and push and UMeng fall
// back independently. For example, push "" with UMeng "umT" gives push "main" and UMeng "umT".
// With nothing set anywhere, both are empty strings.
TEST(KXAppMainConfigManager, EmptyChannelsFallBackToTheMainChannelEachOnItsOwn)
{
    const struct {
        QVariant push, umeng, main;
        QString wantPush, wantUmeng;
    } cases[] = {
        {"", "umT", "main", "main", "umT"},
        {QVariant(), "umT", "main", "main", "umT"},
        {"pushT", "", "main", "pushT", "main"},
        {"", QVariant(), "main", "main", "main"},
        {QVariant(), QVariant(), QVariant(), "", ""},
    };
    for (const auto& c : cases) {
        const KXAppMainConfigManager m(configList(false, c.push, c.umeng, c.main));
        EXPECT_EQ(m.KX_Jpush_channel(), c.wantPush);
        EXPECT_EQ(m.KX_UMeng_channel(), c.wantUmeng);
    }
}

TEST(KXAppMainConfigManager, SharedInstanceReadsTheNamedListOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.plist");
    ASSERT_TRUE(platform::writePlistFile(path, configList(false, "pushT", "umT", "main"), platform::PlistFormat::Xml));
    // Points the shared instance at the temporary file.
    qputenv("CAMPUS_CONFIG", path.toUtf8());

    KXAppMainConfigManager& first = KXAppMainConfigManager::sharedInstance();
    EXPECT_EQ(first.KX_App_Main_Host_1(), "http://t1");
    // Rewrites the same path with the publish flag on, yet the second call returns the same object
    // with the Test host, so the changed file is not reread.
    ASSERT_TRUE(platform::writePlistFile(path, configList(true, "pushT", "umT", "main"), platform::PlistFormat::Xml));
    KXAppMainConfigManager& second = KXAppMainConfigManager::sharedInstance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.KX_App_Main_Host_1(), "http://t1");
}

// With CAMPUS_CONFIG unset, the list shipped with the app is used: it is in test mode, with both
// hosts on local ports.
TEST(KXAppMainConfigManager, ShippedListPointsAtTheDemoServers)
{
    qunsetenv("CAMPUS_CONFIG");
    const KXAppMainConfigManager& m = KXAppMainConfigManager::sharedInstance();
    EXPECT_FALSE(m.isPublish());
    EXPECT_EQ(m.KX_App_Main_Host_1(), "http://127.0.0.1:18080");
    EXPECT_EQ(m.KX_App_Main_Host_2(), "http://127.0.0.1:18081");
    EXPECT_FALSE(m.KX_Jpush_channel().isEmpty());
}

TEST(KXAppMainConfigManager, MissingListLeavesEverythingEmpty)
{
    // A path to no file raises no error. It gives empty values and a false publish flag.
    qputenv("CAMPUS_CONFIG", "/nonexistent/KXAppMainConfig.plist");
    const KXAppMainConfigManager& m = KXAppMainConfigManager::sharedInstance();
    EXPECT_FALSE(m.isPublish());
    EXPECT_TRUE(m.KX_App_Main_Host_1().isEmpty());
    EXPECT_TRUE(m.KX_Jpush_channel().isEmpty());
}
