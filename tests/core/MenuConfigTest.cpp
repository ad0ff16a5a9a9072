#include "core/KXDataCacheManager.h"
#include "core/UserInfoManager.h"
#include "core/ZiZavidadureAppConfigManager.h"
#include "core/web/KXWebJsbridgeQzWebViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/testing/TestDriver.h"
#include "server/SignatureCheck.h"
#include "tests/support/MenuFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QUrlQuery>

namespace {

ZiZavidadureAppConfigManager& manager()
{
    return ZiZavidadureAppConfigManager::sharedInstance();
}

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

// Reads picks straight from user defaults rather than from the manager, so a test sees what was
// actually persisted for that notice uid.
QStringList storedPicks(const QString& noticeUid)
{
    return defaults().objectForKey(noticeUid + "_UserPickedAppsActionNames").toStringList();
}

// A minimal leaf item; the tests pass the add, delete and find calls only these two fields.
QVariantMap leafNamed(const QString& action)
{
    return QVariantMap{{"CmdAction", action}, {"IsLeaf", true}};
}

// Collects each item's CmdAction in order; an item without one gives an empty string, so positions
// stay aligned for list comparisons.
QStringList namesOf(const QVariantList& items)
{
    QStringList names;
    for (const QVariant& item : items)
        names << item.toMap().value("CmdAction").toString();
    return names;
}

const QStringList kServerDefaults{"ScheduleQuery", "ScoreQuery", "CampusCard"};

} // namespace

TEST_F(MenuTest, RefreshPublishesCachesAndTakesDefaultPicks)
{
    ASSERT_TRUE(loginDemoStudent());
    // Nothing is cached for this student yet, so the load leaves the configuration invalid and the
    // picks empty.
    manager().initialLocalData();
    EXPECT_FALSE(manager().ziZavidadureDataInfo().isValid());
    EXPECT_TRUE(manager().userPickedApps().isEmpty());

    QSignalSpy published(&manager(), &ZiZavidadureAppConfigManager::ziZavidadureDataInfoChanged);
    ASSERT_TRUE(refreshAndWait());
    // A successful refresh publishes exactly once, and its argument is the same map that is then
    // held and cached.
    ASSERT_EQ(published.count(), 1);
    const QVariantMap config = published.first().first().toMap();
    ASSERT_TRUE(config.contains("MenuList"));
    EXPECT_EQ(manager().ziZavidadureDataInfo().toMap(), config);
    EXPECT_EQ(KXDataCacheManager::dataInfoCacheWithCurrentUserUniversityDataInfo().toMap(), config);
    ASSERT_EQ(requestsTo("/ajax/AjaxSystem/GetKeltoAppMenuInfo").size(), 1);

    // The server's defaults become the picks, stored but not marked edited.
    EXPECT_EQ(manager().userPickedApps(), kServerDefaults);
    EXPECT_EQ(storedPicks("20001"), kServerDefaults);
    // The flag stays false because defaults taken from the server are not an edit.
    EXPECT_FALSE(defaults().boolForKey("20001_UserPicked"));
    QVariantList picked = manager().getUserCheckedAppEntry();
    // Four entries: the three defaults, followed by the fixed, non-movable "更多" item appended
    // last.
    ASSERT_EQ(picked.size(), 4);
    EXPECT_EQ(namesOf(picked.mid(0, 3)), kServerDefaults);
    EXPECT_EQ(picked.last().toMap(), (QVariantMap{{"name", "更多"}, {"iconUrl", "app_menu_add"},
                                                  {"pkgType", "moreItem"}, {"movable", false}}));

    // All applications: sections but "020000", leaves flattened depth-first.
    const QVariantList sections = manager().allApps();
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].toMap().value("Code"), "010000");
    EXPECT_EQ(namesOf(sections[0].toMap().value("ChildMenuList").toList()),
              (QStringList{"ScheduleQuery", "ScoreQuery", "Library"}));
    EXPECT_EQ(namesOf(sections[1].toMap().value("ChildMenuList").toList()), QStringList{"DormRepair"});
    // The left-out section still feeds the action table.
    EXPECT_EQ(manager().actionInfoItemForActionName("CampusCard").value("Name"), "校园卡");
    EXPECT_TRUE(manager().actionInfoItemForActionName("CampusNews").isEmpty());   // KeltoMenuList only

    // A later load reads the cache back and publishes it again.
    manager().setZiZavidadureDataInfo(QVariant());
    manager().initialLocalData();
    // Three publications in all: the refresh, the clear with an empty QVariant, and the reload
    // from cache, each counted once.
    EXPECT_EQ(published.count(), 3);
    EXPECT_EQ(published.last().first().toMap(), config);
    EXPECT_EQ(manager().userPickedApps(), kServerDefaults);
}

TEST_F(MenuTest, FailedRefreshesLeaveTheConfigurationAndClearTheFlag)
{
    ASSERT_TRUE(loginDemoStudent());
    manager().initialLocalData();
    ASSERT_TRUE(refreshAndWait());
    const QVariant config = manager().ziZavidadureDataInfo();
    ASSERT_TRUE(config.isValid());

    QSignalSpy published(&manager(), &ZiZavidadureAppConfigManager::ziZavidadureDataInfoChanged);
    const QString path = "/ajax/AjaxSystem/GetKeltoAppMenuInfo";
    const struct {
        standin::ScriptedReply reply;
        QString toast;
    } cases[] = {
        {{standin::ScriptedReply::Kind::CampusCode, 0, "菜单维护中"}, "菜单维护中"},
        {{standin::ScriptedReply::Kind::HttpStatus, 500}, "当前网络不可用，请检查您的网络设置"},
        {{standin::ScriptedReply::Kind::RawBody, 0, {}, "<html>"}, "当前网络不可用，请检查您的网络设置"},
    };
    // Every failure lets refreshAndWait finish: a campus error code, an HTTP 500 or an unparsable
    // body. The campus message is toasted as it is; the other two show the network-unavailable
    // text. In each case the held configuration is left as it was.
    for (const auto& c : cases) {
        m_servers.scriptNextReplies(path, {c.reply});
        ASSERT_TRUE(refreshAndWait()) << c.toast.toStdString();
        EXPECT_TRUE(hudTexts().contains(c.toast)) << c.toast.toStdString();
        EXPECT_EQ(manager().ziZavidadureDataInfo(), config);
    }
    EXPECT_EQ(published.count(), 0);
    EXPECT_EQ(KXDataCacheManager::dataInfoCacheWithCurrentUserUniversityDataInfo(), config);

    // A refresh while one runs sends nothing more.
    m_servers.clearRequests();
    // The 300 ms delay keeps the first refresh in flight, so the second call arrives while
    // refreshing() is true and must send nothing.
    m_servers.scriptNextReplies(path, {{standin::ScriptedReply::Kind::Delay, 0, {}, {}, 300}});
    manager().refreshLocalKeltoAppMenuInfo();
    ASSERT_TRUE(manager().refreshing());
    manager().refreshLocalKeltoAppMenuInfo();
    ASSERT_TRUE(testsupport::waitUntil([] { return !manager().refreshing(); }, 5000));
    EXPECT_EQ(requestsTo(path).size(), 1);
}

TEST_F(MenuTest, RefreshEndsWhenTheServerTimeIsRefused)
{
    ASSERT_TRUE(loginDemoStudent());
    manager().initialLocalData();
    // No server-time offset is known yet, so the menu request asks for it first.
    m_servers.scriptNextReplies("/ajax/AjaxSystem/GetTimestamp",
                                {{standin::ScriptedReply::Kind::CampusCode, 0, "时间服务不可用"}});
    // refreshAndWait still succeeds because it only waits for the refresh to end; the refused time
    // request ends it before the menu is asked for.
    ASSERT_TRUE(refreshAndWait());
    EXPECT_FALSE(manager().ziZavidadureDataInfo().isValid());
    EXPECT_TRUE(requestsTo("/ajax/AjaxSystem/GetKeltoAppMenuInfo").isEmpty());

    // The next one goes through.
    ASSERT_TRUE(refreshAndWait());
    EXPECT_TRUE(manager().ziZavidadureDataInfo().toMap().contains("MenuList"));
}

TEST_F(MenuTest, EditedPicksAreStoredAndKeptAcrossRefreshes)
{
    ASSERT_TRUE(loginDemoStudent());
    manager().initialLocalData();
    ASSERT_TRUE(refreshAndWait());

    // Deleting a name that is not picked changes and stores nothing.
    manager().deleteUserPicedApps(leafNamed("Library"));
    EXPECT_FALSE(defaults().boolForKey("20001_UserPicked"));

    manager().addUserPicedApps(leafNamed("Library"));
    // Worked through: after the add, the picks are ScheduleQuery, ScoreQuery, CampusCard, Library.
    // Moving index 3 to 0 puts Library first, and deleting ScoreQuery leaves the expected three.
    manager().moveUserPicedAppFromIndex(3, 0);
    manager().deleteUserPicedApps(leafNamed("ScoreQuery"));
    const QStringList expected{"Library", "ScheduleQuery", "CampusCard"};
    EXPECT_EQ(manager().userPickedApps(), expected);
    EXPECT_TRUE(manager().findAppsInUserPickedApps(leafNamed("Library")));
    EXPECT_FALSE(manager().findAppsInUserPickedApps(leafNamed("ScoreQuery")));
    EXPECT_TRUE(defaults().boolForKey("20001_UserPicked"));
    // Written to disk at once.
    defaults().reload();
    EXPECT_EQ(storedPicks("20001"), expected);
    EXPECT_TRUE(defaults().boolForKey("20001_UserPicked"));

    // With the edited flag set, the refresh keeps these picks rather than taking the server
    // defaults again.
    ASSERT_TRUE(refreshAndWait());
    EXPECT_EQ(manager().userPickedApps(), expected);

    // Removing every pick stays so after a refresh and a new load.
    for (const QString& name : expected)
        manager().deleteUserPicedApps(leafNamed(name));
    // An emptied edited list is not refilled with the defaults, neither by the refresh nor by the
    // load that follows.
    ASSERT_TRUE(refreshAndWait());
    manager().initialLocalData();
    EXPECT_TRUE(manager().userPickedApps().isEmpty());
    EXPECT_EQ(manager().getUserCheckedAppEntry().size(), 1);   // the "more" item
}

TEST_F(MenuTest, PicksUnknownToTheMenuAreDroppedOnlyAgainstAMenu)
{
    ASSERT_TRUE(loginDemoStudent());
    // Seeds an edited list with an unknown name on both sides of a known one, so that duplicates
    // and unknowns are both dropped once a menu is held.
    defaults().setObject("20001_UserPickedAppsActionNames", QStringList{"Gone", "Library", "Gone"});
    defaults().setObject("20001_UserPicked", true);
    manager().initialLocalData();

    // No menu held yet: nothing can be judged, nothing is dropped.
    EXPECT_EQ(manager().getUserCheckedAppEntry().size(), 1);
    EXPECT_EQ(storedPicks("20001"), (QStringList{"Gone", "Library", "Gone"}));

    ASSERT_TRUE(refreshAndWait());
    const QVariantList picked = manager().getUserCheckedAppEntry();
    // Compares every entry except the trailing "more" item. Only Library survives, and the trimmed
    // list is written back with the edited flag kept.
    EXPECT_EQ(namesOf(picked.mid(0, picked.size() - 1)), QStringList{"Library"});
    EXPECT_EQ(storedPicks("20001"), QStringList{"Library"});
    EXPECT_TRUE(defaults().boolForKey("20001_UserPicked"));
}

TEST_F(MenuTest, AnotherStudentSeesOnlyTheirOwnPicks)
{
    // The second student edited their picks in an earlier run.
    defaults().setObject("20002_UserPickedAppsActionNames", QStringList{"DormRepair"});
    defaults().setObject("20002_UserPicked", true);

    ASSERT_TRUE(loginDemoStudent());
    manager().initialLocalData();
    ASSERT_TRUE(refreshAndWait());
    manager().addUserPicedApps(leafNamed("Library"));
    const QStringList firstPicks{"ScheduleQuery", "ScoreQuery", "CampusCard", "Library"};
    ASSERT_EQ(manager().userPickedApps(), firstPicks);

    // The second student logs in; the campus home has not loaded for them yet.
    QSignalSpy published(&manager(), &ZiZavidadureAppConfigManager::ziZavidadureDataInfoChanged);
    ASSERT_TRUE(loginSecondStudent());
    // Picks are keyed by notice_uid, so this confirms that the keys read below belong to the
    // second student.
    ASSERT_EQ(UserInfoManager::sharedInstance().user()->notice_uid, "20002");
    const QVariantList picked = manager().getUserCheckedAppEntry();
    EXPECT_EQ(manager().userPickedApps(), QStringList{"DormRepair"});
    EXPECT_EQ(picked.size(), 1);   // no menu of theirs yet: only the "more" item
    // The switch publishes at least once, and the held menu becomes invalid rather than staying
    // the first student's.
    ASSERT_GE(published.count(), 1);
    EXPECT_FALSE(manager().ziZavidadureDataInfo().isValid());   // not the first student's menu
    EXPECT_EQ(storedPicks("20002"), QStringList{"DormRepair"});

    ASSERT_TRUE(refreshAndWait());
    EXPECT_EQ(namesOf(manager().getUserCheckedAppEntry().mid(0, 1)), QStringList{"DormRepair"});
    EXPECT_EQ(manager().userPickedApps(), QStringList{"DormRepair"});
    manager().addUserPicedApps(leafNamed("ScoreQuery"));
    EXPECT_EQ(storedPicks("20002"), (QStringList{"DormRepair", "ScoreQuery"}));
    EXPECT_EQ(storedPicks("20001"), firstPicks);

    // And back: the first student finds their picks untouched.
    ASSERT_TRUE(loginDemoStudent());
    EXPECT_EQ(manager().userPickedApps(), firstPicks);
    // Four picks plus the "more" item: each of the first student's picks resolves to an entry
    // again.
    EXPECT_EQ(manager().getUserCheckedAppEntry().size(), firstPicks.size() + 1);
}

TEST_F(MenuTest, AReplyForTheStudentWhoLeftIsNotKept)
{
    ASSERT_TRUE(loginDemoStudent());
    manager().initialLocalData();
    // The 800 ms delay holds the reply until the second student has logged in, so it arrives for a
    // student who has left.
    m_servers.scriptNextReplies("/ajax/AjaxSystem/GetKeltoAppMenuInfo",
                                {{standin::ScriptedReply::Kind::Delay, 0, {}, {}, 800}});
    manager().refreshLocalKeltoAppMenuInfo();
    ASSERT_TRUE(loginSecondStudent());
    ASSERT_TRUE(testsupport::waitUntil([] { return !manager().refreshing(); }, 8000));

    // Neither the menu nor the defaults of that reply land with the second student.
    EXPECT_FALSE(manager().ziZavidadureDataInfo().isValid());
    EXPECT_FALSE(KXDataCacheManager::dataInfoCacheWithCurrentUserUniversityDataInfo().isValid());
    // Neither uid receives the default picks: the late reply is dropped whole.
    EXPECT_TRUE(storedPicks("20002").isEmpty());
    EXPECT_TRUE(storedPicks("20001").isEmpty());

    ASSERT_TRUE(refreshAndWait());
    EXPECT_EQ(storedPicks("20002"), kServerDefaults);
}

// A successful reply without "MenuList" cannot judge the picks: the stored
// ones stay, edited or the server's defaults, and the next full menu shows them.
TEST_F(MenuTest, AMenuReplyWithoutItsListKeepsThePicks)
{
    ASSERT_TRUE(loginDemoStudent());
    manager().initialLocalData();
    ASSERT_TRUE(refreshAndWait());
    // Moving index 2 to 0 turns ScheduleQuery, ScoreQuery, CampusCard into CampusCard,
    // ScheduleQuery, ScoreQuery, which is stored as the arranged list.
    manager().moveUserPicedAppFromIndex(2, 0);
    const QStringList arranged{"CampusCard", "ScheduleQuery", "ScoreQuery"};
    ASSERT_EQ(storedPicks("20001"), arranged);

    // Two successful replies: one has no MenuList key at all, and the other has a null MenuList.
    for (const QByteArray& body : {QByteArray(R"({"Success":true,"ReturnObj":{"SelfMenuList":[]}})"),
                                  QByteArray(R"({"Success":true,"ReturnObj":{"MenuList":null}})")}) {
        SCOPED_TRACE(body.toStdString());
        m_servers.scriptNextReplies("/ajax/AjaxSystem/GetKeltoAppMenuInfo",
                                    {{standin::ScriptedReply::Kind::RawBody, 0, {}, body}});
        ASSERT_TRUE(refreshAndWait());
        EXPECT_EQ(manager().getUserCheckedAppEntry().size(), 1);   // nothing to show them with
        EXPECT_EQ(manager().userPickedApps(), arranged);
        // Reloading from disk confirms that the stored picks survived, not only the ones held in
        // memory.
        defaults().reload();
        EXPECT_EQ(storedPicks("20001"), arranged);
    }
    ASSERT_TRUE(refreshAndWait());
    // A full menu again resolves the kept order into the first three entries.
    EXPECT_EQ(namesOf(manager().getUserCheckedAppEntry().mid(0, 3)), arranged);
}
