/*
 * Drives the menu-customise screen through the campus home and checks what it stores. The fixture
 * builds a menu reply with three categories and seeds the user's picks and picked flag in
 * UserDefaults. Each test then opens the home and taps "更多" to push the customise screen. Tests
 * tap cells by index path, read each cell's picked state and the shared config manager's stored
 * picks, then go back to compare the home's third section. Every test seeds the picks and scripts
 * the menu before it opens the home.
 */
#include "campus/KXCustiomizeMenuCardHeaderCollectionReusableView.h"
#include "campus/KXCustiomizeMenuCollectionCell.h"
#include "campus/KXCustomizeMenuCollectionViewController.h"
#include "core/ZiZavidadureAppConfigManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/campus/MenuGridFixture.h"

using namespace platform;

namespace {

// Shortcut to the shared config manager, whose userPickedApps the tests read back as the stored
// picks.
ZiZavidadureAppConfigManager& manager()
{
    return ZiZavidadureAppConfigManager::sharedInstance();
}

} // namespace

// Adds to the menu-grid fixture the steps that reach the customise screen, read its cells and read
// the stored picks.
class CustomizeTest : public MenuGridTest {
protected:
    // Two categories that share "共享" and the one the customise screen
    // leaves out; leaves L1 to L13 in the first.
    static QVariantMap menu(const QStringList& serverDefaults = {})
    {
        // first ends up with 14 leaves: L1 to L13 at items 0 to 12, then 共享 at item 13, which the
        // second test taps as IndexPath(0, 13).
        QVariantList first;
        for (int i = 1; i <= 13; ++i)
            first << leaf(QString("L%1").arg(i));
        first << leaf("共享");
        // serverDefaults become the SelfMenuList. It is empty unless a test passes names, so only
        // the seeded picks decide the home.
        QVariantList selfMenu;
        for (const QString& name : serverDefaults)
            selfMenu << leaf(name);
        return {{"MenuList", QVariantList{folder("学习", first, "010000"),
                                          folder("生活", {leaf("共享"), leaf("宿舍")}, "030000"),
                                          folder("隐藏", {leaf("后台")}, "020000")}},
                {"KeltoMenuList", QVariantList{}},
                {"SelfMenuList", selfMenu},
                {"TitlePicList", QVariantList{}}};
    }

    // Stores the list and sets the picked flag to true, each under the key the manager reports.
    void setPicks(const QStringList& picks)
    {
        UserDefaults& defaults = UserDefaults::standardUserDefaults();
        defaults.setObject(ZiZavidadureAppConfigManager::userPickedAppsKey(), picks);
        defaults.setObject(ZiZavidadureAppConfigManager::userPickedKey(), true);
    }

    // Returns null if the tap on 更多 fails or the pushed top screen is not the customise
    // controller. Laying out the collection view here gives cellAt and tapIn cells to find.
    KXCustomizeMenuCollectionViewController* openCustomize()
    {
        if (!tapItem("更多"))
            return nullptr;
        auto* screen = qobject_cast<KXCustomizeMenuCollectionViewController*>(top());
        if (screen)
            screen->collectionView()->layoutIfNeeded();
        return screen;
    }

    // Centres the item first so that a cell exists for it. The cast yields null for any other cell
    // type.
    KXCustiomizeMenuCollectionCell* cellAt(KXCustomizeMenuCollectionViewController* screen, const IndexPath& ip)
    {
        centreIn(screen, ip);
        return qobject_cast<KXCustiomizeMenuCollectionCell*>(screen->collectionView()->cellForItemAtIndexPath(ip));
    }

    QStringList picks() const { return manager().userPickedApps(); }
};

// With 11 picks a further tap shows the untitled alert and changes nothing;
// removing one (toast) makes room for another (overlay); the home shows the
// change before "更多"; the edited list stops the server's defaults.
TEST_F(CustomizeTest, ElevenPicksAtMostThroughThisScreen)
{
    // L1 to L11 fill the eleven slots the alert names.
    QStringList eleven;
    for (int i = 1; i <= 11; ++i)
        eleven << QString("L%1").arg(i);
    setPicks(eleven);
    scriptMenu(menu());
    openHome();
    ASSERT_TRUE(waitForDeck());
    KXCustomizeMenuCollectionViewController* screen = openCustomize();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "自定义菜单");

    // Item 11 of section 0 is L12, which is not picked. The tap over the limit raises the alert
    // instead of adding it.
    ASSERT_TRUE(tapIn(screen, IndexPath(0, 11)));   // L12
    AlertView* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(TestDriver::findByText("首页最多只允许显示11个快捷菜单。", alert));
    EXPECT_EQ(alert->numberOfButtons(), 1);
    ASSERT_TRUE(TestDriver::tapText(alert->buttonTitleAtIndex(0), alert));
    TestDriver::processEvents();
    // After the alert is dismissed, both the stored list and the cell are unchanged.
    EXPECT_EQ(picks(), eleven);
    EXPECT_FALSE(cellAt(screen, IndexPath(0, 11))->picked());

    // Removing L2 at item 1 leaves ten picks, so the next add fits.
    ASSERT_TRUE(tapIn(screen, IndexPath(0, 1)));    // L2 goes
    EXPECT_TRUE(toastTexts().contains("已从校园首页移除"));
    EXPECT_FALSE(cellAt(screen, IndexPath(0, 1))->picked());
    // Two seconds pass so the removal toast is gone before the next tap's overlay is checked.
    testsupport::advanceClock(2);
    ASSERT_TRUE(tapIn(screen, IndexPath(0, 12)));   // L13 comes
    EXPECT_TRUE(hudTexts().contains("已添加到校园首页"));
    EXPECT_TRUE(cellAt(screen, IndexPath(0, 12))->picked());
    EXPECT_TRUE(cellAt(screen, IndexPath(0, 12))->tickImageView()->isVisible());
    // The new pick goes at the end: L1, L3 to L11, then L13.
    QStringList expected = eleven;
    expected.removeOne("L2");
    expected << "L13";
    EXPECT_EQ(picks(), expected);
    testsupport::advanceClock(2);

    back();
    // The home's section 2 lists the picks in stored order, followed by 更多.
    expected << "更多";
    EXPECT_EQ(namesIn(2), expected);

    // The server's defaults never replace an edited list.
    scriptMenu(menu({"宿舍"}));
    // The refresh brings a reply whose SelfMenuList holds 宿舍, and 宿舍 must not appear on the home.
    ASSERT_TRUE(refreshAndWait());
    scriptMenu(menu({"宿舍"}));
    openHome();
    ASSERT_TRUE(waitForDeck());
    EXPECT_EQ(namesIn(2), expected);
}

// The left-out category does not show; an application of two categories is
// ticked in both, and a tap changes only the tapped cell at once.
TEST_F(CustomizeTest, CategoriesAndAnApplicationListedTwice)
{
    // An empty list with the flag set, so no cell starts ticked.
    setPicks({});
    scriptMenu(menu());
    openHome();
    ASSERT_TRUE(waitForDeck());
    KXCustomizeMenuCollectionViewController* screen = openCustomize();
    ASSERT_TRUE(screen);
    CollectionView* cv = screen->collectionView();
    // Two sections only: 隐藏 is not listed.
    ASSERT_EQ(cv->numberOfSections(), 2);
    QStringList titles;
    // Headers are gathered from the visible supplementary views and then sorted, so their
    // on-screen order does not matter to the check.
    for (CollectionReusableView* v : cv->visibleViews(CollectionElementCategory::SupplementaryView))
        if (auto* header = qobject_cast<KXCustiomizeMenuCardHeaderCollectionReusableView*>(v))
            titles << header->ddCardHeaderTitleLabel()->text();
    titles.sort();
    EXPECT_EQ(titles, QStringList({"学习", "生活"}));

    // 共享 is item 13 of 学习 and item 0 of 生活.
    const IndexPath inFirst(0, 13);
    const IndexPath inSecond(1, 0);
    ASSERT_TRUE(tapIn(screen, inSecond));
    EXPECT_TRUE(cellAt(screen, inSecond)->picked());
    // Only the tapped cell updates at once. The copy in 学习 stays unticked while the screen is
    // still showing.
    EXPECT_FALSE(cellAt(screen, inFirst)->picked());
    // The stored list holds the name once, not once per category.
    EXPECT_EQ(picks(), QStringList({"共享"}));
    testsupport::advanceClock(2);

    // Going back and reopening builds the screen again from the stored picks, so both copies now
    // show ticked.
    back();
    screen = openCustomize();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(cellAt(screen, inFirst)->picked());
    EXPECT_TRUE(cellAt(screen, inSecond)->picked());
}
