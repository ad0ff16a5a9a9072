#include "campus/KXCardCell.h"
#include "core/UserInfoManager.h"
#include "core/ZiZavidadureAppConfigManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/campus/HomeFixture.h"
#include "tests/support/TestSupport.h"

using namespace platform;

namespace {

ZiZavidadureAppConfigManager& manager()
{
    return ZiZavidadureAppConfigManager::sharedInstance();
}

QStringList storedPicks()
{
    return UserDefaults::standardUserDefaults().objectForKey(ZiZavidadureAppConfigManager::userPickedAppsKey()).toStringList();
}

const QStringList kDefaults{"ScheduleQuery", "ScoreQuery", "CampusCard"};

} // namespace

class HomeReorderTest : public HomeTest {
protected:
    // Long press on one item, drag it onto another, lift the finger.
    void drag(const QString& from, const QString& onto, const QString& shot = {})
    {
        const QPoint start = centreOf(find(from));
        const QPoint target = centreOf(find(onto));
        press(start);
        hold();
        moveTo(target);
        if (!shot.isEmpty())
            TestDriver::render(m_window.get(), testsupport::screensDir() + "/" + shot);
        release();
        settle();
    }

    RQReorderableCollectionViewFlowLayout* layout() const { return m_home->layout(); }
};

TEST_F(HomeReorderTest, DraggingAPickStoresTheNewOrderWhichARelaunchShows)
{
    openHome();
    ASSERT_TRUE(waitForDeck());
    ASSERT_EQ(namesIn(2), (QStringList{"课表查询", "成绩查询", "校园卡", "更多"}));

    drag("课表查询", "校园卡", "home-mid-drag.png");
    EXPECT_EQ(namesIn(2), (QStringList{"成绩查询", "校园卡", "课表查询", "更多"}));
    const QStringList moved{"ScoreQuery", "CampusCard", "ScheduleQuery"};
    EXPECT_EQ(manager().userPickedApps(), moved);
    EXPECT_EQ(storedPicks(), moved);
    // Lifting is not tapping.
    EXPECT_EQ(m_nav->viewControllers().size(), 1);

    // The student's order now wins over the server's defaults.
    openHome();
    ASSERT_TRUE(waitForDeck());
    EXPECT_EQ(namesIn(2), (QStringList{"成绩查询", "校园卡", "课表查询", "更多"}));
    EXPECT_EQ(storedPicks(), moved);
}

// "更多" is neither lifted nor passed, and the menus above stay put.
TEST_F(HomeReorderTest, OnlyPicksMoveAndOnlyAmongThemselves)
{
    openHome();
    ASSERT_TRUE(waitForDeck());
    for (const char* fixed : {"学习", "校园新闻", "更多"}) {
        SCOPED_TRACE(fixed);
        const QList<QVariantList> before = m_home->deck();
        press(centreOf(find(fixed)));
        hold();
        EXPECT_FALSE(layout()->selectedItemIndexPath().isValid());
        EXPECT_FALSE(layout()->currentView());
        moveTo(centreOf(find("课表查询")));
        release();
        settle();
        EXPECT_EQ(m_home->deck(), before);
        EXPECT_EQ(m_nav->viewControllers().size(), 1);
    }

    // Dragged on over "更多", the first pick stays in the last place before it.
    press(centreOf(find("课表查询")));
    hold();
    const QPoint third = centreOf(find("校园卡"));
    const QPoint more = centreOf(find("更多"));
    moveTo(third);
    moveTo(QPoint(third.x(), more.y()));   // down to the empty places, then along to "更多"
    moveTo(more);
    release();
    settle();
    EXPECT_EQ(namesIn(2), (QStringList{"成绩查询", "校园卡", "课表查询", "更多"}));
    EXPECT_EQ(storedPicks(), (QStringList{"ScoreQuery", "CampusCard", "ScheduleQuery"}));
}

// A pick that exists only in a newer configuration survives a drag.
TEST_F(HomeReorderTest, PicksFromANewConfigurationSurviveReordering)
{
    openHome();
    ASSERT_TRUE(waitForDeck());

    QVariantMap config = fixtureMenu();
    QVariantList menus = config.value("MenuList").toList();
    QVariantMap study = menus[0].toMap();
    QVariantList leaves = study.value("ChildMenuList").toList();
    leaves << QVariantMap{{"Code", "010400"}, {"Name", "体育场馆"}, {"Icon", "{campus}/files/images/tiyu.png"},
                          {"IsLeaf", true}, {"CmdAction", "Stadium"}, {"SubmitState", ""},
                          {"HtmlUrl", "{campus}/web/stadium.html"}};
    study["ChildMenuList"] = leaves;
    menus[0] = study;
    config["MenuList"] = menus;
    scriptMenu(config);
    ASSERT_TRUE(refreshAndWait());

    const QVariantMap stadium = manager().actionInfoItemForActionName("Stadium");
    ASSERT_FALSE(stadium.isEmpty());
    manager().addUserPicedApps(stadium);
    m_home->refreshUserPickedApps();
    grid()->layoutIfNeeded();
    ASSERT_EQ(namesIn(2), (QStringList{"课表查询", "成绩查询", "校园卡", "体育场馆", "更多"}));

    drag("体育场馆", "课表查询");
    EXPECT_EQ(namesIn(2), (QStringList{"体育场馆", "课表查询", "成绩查询", "校园卡", "更多"}));
    EXPECT_EQ(storedPicks(), (QStringList{"Stadium", "ScheduleQuery", "ScoreQuery", "CampusCard"}));
}

// Another student logs in: their picks move, the first student's stay as
// they were left.
TEST_F(HomeReorderTest, AnotherStudentsReorderingKeepsBothStudentsPicks)
{
    openHome();
    ASSERT_TRUE(waitForDeck());
    drag("校园卡", "课表查询");
    const QStringList first{"CampusCard", "ScheduleQuery", "ScoreQuery"};
    ASSERT_EQ(storedPicks(), first);
    const QString firstKey = ZiZavidadureAppConfigManager::userPickedAppsKey();

    ASSERT_TRUE(loginSecondStudent());
    openHome();
    ASSERT_TRUE(waitForDeck());
    ASSERT_EQ(namesIn(2), (QStringList{"课表查询", "成绩查询", "校园卡", "更多"}));
    drag("成绩查询", "校园卡");
    EXPECT_EQ(storedPicks(), (QStringList{"ScheduleQuery", "CampusCard", "ScoreQuery"}));
    EXPECT_NE(ZiZavidadureAppConfigManager::userPickedAppsKey(), firstKey);
    EXPECT_EQ(UserDefaults::standardUserDefaults().objectForKey(firstKey).toStringList(), first);
}

// A pick lifted and put down where it was stays grey until the next tap.
TEST_F(HomeReorderTest, APickHeldWithoutMovingStaysEditedUntilTheNextTap)
{
    openHome();
    ASSERT_TRUE(waitForDeck());
    const IndexPath card = find("校园卡");
    press(centreOf(card));
    hold();
    release();
    settle();
    auto* cell = qobject_cast<KXCardCell*>(grid()->cellForItemAtIndexPath(card));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->edited());
    EXPECT_EQ(cell->contentView()->backgroundColor(), KXCardCell::selectedColor());
    EXPECT_FALSE(cell->deleteButton()->isVisible());
    EXPECT_EQ(m_nav->viewControllers().size(), 1);

    // A tap elsewhere ends the edited state.
    ASSERT_TRUE(TestDriver::tapAt(m_window.get(), centreOf(find("学习")) + QPoint(0, 60)));
    TestDriver::processEvents();
    EXPECT_FALSE(cell->edited());
    EXPECT_EQ(cell->contentView()->backgroundColor().alpha(), 0);
}

// The tap that ends the edited state after a drag is the student's tap too:
// the pick under it opens at once.
TEST_F(HomeReorderTest, TheFirstTapAfterADragOpensThePickUnderIt)
{
    openHome();
    ASSERT_TRUE(waitForDeck());
    drag("课表查询", "校园卡");
    ASSERT_EQ(m_nav->viewControllers().size(), 1);
    ASSERT_TRUE(TestDriver::tapAt(m_window.get(), centreOf(find("成绩查询"))));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return m_nav->viewControllers().size() == 2; }));
    auto* cell = qobject_cast<KXCardCell*>(grid()->cellForItemAtIndexPath(find("课表查询")));
    EXPECT_TRUE(!cell || !cell->edited()) << "and the edited state has ended";
}
