#include "campus/BWCycleScrollView.h"
#include "campus/KXCustomizeMenuCollectionViewController.h"
#include "campus/KXSecondScreenCollectionViewController.h"
#include "core/ZiZavidadureAppConfigManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/scrolling/CollectionViewCell.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/campus/HomeFixture.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <functional>

using namespace platform;

namespace {

// The name of a grid's item: one list of menus per section.
using Deck = std::function<QVariantMap(const IndexPath&)>;

// What a keyboard student is on: the banner, a grid's item by its name, or
// "" when outside the grid.
QString keyStop(CollectionView* grid, BWCycleScrollView* banner, const Deck& deck)
{
    QWidget* focus = QApplication::focusWidget();
    if (banner && focus == banner)
        return QStringLiteral("banner");
    if (focus != grid)
        return QString();
    const QVariantMap item = deck(grid->keyboardItem());
    return (item.contains("Name") ? item.value("Name") : item.value("name")).toString();
}

// The focus reports a screen reader hears, as "role name".
struct FocusReports {
    static inline QStringList heard;
    static QString describe(QAccessibleInterface* iface)
    {
        return iface ? QStringLiteral("%1 %2").arg(int(iface->role())).arg(iface->text(QAccessible::Name))
                     : QStringLiteral("none");
    }
    static void handler(QAccessibleEvent* event)
    {
        if (event->type() == QAccessible::Focus)
            heard << describe(event->accessibleInterface());
    }
    FocusReports()
    {
        heard.clear();
        testsupport::activateScreenReader();
        QAccessible::installUpdateHandler(&FocusReports::handler);
    }
    ~FocusReports() { QAccessible::installUpdateHandler(nullptr); }
};

}

class HomeKeyboardTest : public HomeTest {
protected:
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { TestDriver::pressKey(k, m, m_window.get()); }
    BWCycleScrollView* banner() const { return m_home->adBanner()->cycleScrollView(); }
    Deck homeDeck() const
    {
        return [home = m_home](const IndexPath& ip) {
            return home ? home->deck().value(ip.section).value(ip.row).toMap() : QVariantMap();
        };
    }
    QString stop() const { return keyStop(grid(), banner(), homeDeck()); }
    // Tab (or Shift-Tab) until the keyboard is on `name` in `grid`, at most a few rounds.
    bool tabTo(const QString& name, CollectionView* grid, const Deck& deck)
    {
        for (int i = 0; i < 80 && keyStop(grid, banner(), deck) != name; ++i)
            key(Qt::Key_Tab);
        return keyStop(grid, banner(), deck) == name;
    }
    bool tabTo(const QString& name) { return tabTo(name, grid(), homeDeck()); }
};

// Tab goes through the banner and every item in reading order, menus, cards
// and shortcuts, then on out of the grid; Shift-Tab comes back the same way.
// Space opens a menu's second level, whose items are Tab stops too, and
// Return opens a leaf.
TEST_F(HomeKeyboardTest, TabReadsEveryItemInOrderAndReturnOrSpaceOpensIt)
{
    openHome();
    ASSERT_TRUE(waitForDeck());
    ASSERT_TRUE(testsupport::waitUntil([&] { return banner()->totalPages() > 1; }, 8000));
    const QStringList reading = QStringList{"banner"} + namesIn(0) + namesIn(1) + namesIn(2);

    // Round the grid and back: with nothing else on the screen, Tab past the
    // last item comes round to the banner, Shift-Tab before it to the last.
    ASSERT_TRUE(tabTo("banner"));
    QStringList forward{"banner"};
    for (int i = 0; i < reading.size() + 5; ++i) {
        key(Qt::Key_Tab);
        const QString at = stop();
        if (at.isEmpty() || at == "banner")
            break;
        forward << at;
    }
    EXPECT_EQ(forward, reading);
    EXPECT_EQ(stop(), "banner");

    QStringList backward;
    for (int i = 0; i < reading.size() + 5; ++i) {
        key(Qt::Key_Tab, Qt::ShiftModifier);
        const QString at = stop();
        if (at.isEmpty())
            break;
        backward.prepend(at);
        if (at == "banner")
            break;
    }
    EXPECT_EQ(backward, reading);

    // Space on the first menu: its second level.
    const QString menu = namesIn(0).value(0);
    ASSERT_TRUE(tabTo(menu));
    key(Qt::Key_Space);
    TestDriver::processEvents();
    auto* second = qobject_cast<KXSecondScreenCollectionViewController*>(m_nav->topViewController());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->title(), menu);
    TestDriver::processEvents();
    const Deck secondDeck = [second](const IndexPath& ip) { return second->deck().value(ip.row).toMap(); };
    ASSERT_TRUE(tabTo(QStringLiteral("课表查询"), second->collectionView(), secondDeck));
    key(Qt::Key_Return);
    TestDriver::processEvents();
    EXPECT_TRUE(qobject_cast<TimetableStandIn*>(m_nav->topViewController()));
}

// Ctrl with an arrow moves the shortcut the keyboard is on as a drag does:
// among the picks only, never past "更多", the order stored at once, and the
// keyboard stays on the moved item.
TEST_F(HomeKeyboardTest, CtrlArrowsMoveAShortcutAndTheOrderIsStored)
{
    openHome();
    ASSERT_TRUE(waitForDeck());
    ASSERT_EQ(namesIn(2), (QStringList{"课表查询", "成绩查询", "校园卡", "更多"}));
    const QStringList menus = namesIn(0);
    ASSERT_TRUE(tabTo(QStringLiteral("课表查询")));

    struct Step {
        Qt::Key key;
        QStringList shortcuts;
    };
    const Step steps[] = {
        {Qt::Key_Right, {"成绩查询", "课表查询", "校园卡", "更多"}},
        {Qt::Key_Right, {"成绩查询", "校园卡", "课表查询", "更多"}},
        {Qt::Key_Right, {"成绩查询", "校园卡", "课表查询", "更多"}},   // "更多" stays last
        {Qt::Key_Up, {"成绩查询", "校园卡", "课表查询", "更多"}},      // not among the cards
        {Qt::Key_Left, {"成绩查询", "课表查询", "校园卡", "更多"}},
    };
    for (const Step& step : steps) {
        key(step.key, Qt::ControlModifier);
        TestDriver::processEvents();
        EXPECT_EQ(namesIn(2), step.shortcuts);
        EXPECT_EQ(stop(), QStringLiteral("课表查询"));
    }
    EXPECT_EQ(namesIn(0), menus);
    const QStringList stored{"ScoreQuery", "ScheduleQuery", "CampusCard"};
    EXPECT_EQ(ZiZavidadureAppConfigManager::sharedInstance().userPickedApps(), stored);
    EXPECT_EQ(UserDefaults::standardUserDefaults()
                  .objectForKey(ZiZavidadureAppConfigManager::userPickedAppsKey())
                  .toStringList(),
              stored);

    // A relaunch shows the order the keys left.
    openHome();
    ASSERT_TRUE(waitForDeck());
    EXPECT_EQ(namesIn(2), (QStringList{"成绩查询", "课表查询", "校园卡", "更多"}));
}

// Where the keys are is heard: the item the keyboard moves to in a grid
// reports the focus and is the one focused item of the grid, on the home
// and in 自定义菜单.
TEST_F(HomeKeyboardTest, AScreenReaderHearsTheItemTheKeysAreOn)
{
    FocusReports reports;
    openHome();
    ASSERT_TRUE(waitForDeck());
    auto focusedItems = [](CollectionView* in) {
        QStringList out;
        for (CollectionViewCell* cell : in->visibleCells()) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(cell);
            if (iface->state().focused)
                out << FocusReports::describe(iface);
        }
        return out;
    };
    auto item = [](const QString& name) { return QStringLiteral("%1 %2").arg(int(QAccessible::ListItem)).arg(name); };
    const QStringList menus = namesIn(0);
    ASSERT_GE(menus.size(), 2);

    struct Step {
        Qt::Key key;
        QString heard;
    };
    const Step home[] = {{Qt::Key_Tab, item(menus[1])}, {Qt::Key_Left, item(menus[0])},
                         {Qt::Key_Right, item(menus[1])}};
    ASSERT_TRUE(tabTo(menus[0]));
    for (const Step& step : home) {
        FocusReports::heard.clear();
        key(step.key);
        TestDriver::processEvents();
        ASSERT_FALSE(FocusReports::heard.isEmpty()) << step.heard.toStdString();
        EXPECT_EQ(FocusReports::heard.last(), step.heard);
        EXPECT_EQ(focusedItems(grid()), QStringList{step.heard});
    }

    // 自定义菜单 from "更多": the keys go from item to item there too.
    ASSERT_TRUE(tabTo(QStringLiteral("更多")));
    key(Qt::Key_Return);
    TestDriver::processEvents();
    auto* customise = qobject_cast<KXCustomizeMenuCollectionViewController*>(m_nav->topViewController());
    ASSERT_TRUE(customise);
    TestDriver::processEvents();
    const QVariantList categories = customise->deck();
    const Deck leaves = [categories](const IndexPath& ip) {
        return categories.value(ip.section).toMap().value("ChildMenuList").toList().value(ip.row).toMap();
    };
    const QString first = leaves(IndexPath(0, 0)).value("Name").toString();
    const QString next = leaves(IndexPath(0, 1)).value("Name").toString();
    ASSERT_TRUE(tabTo(first, customise->collectionView(), leaves));
    FocusReports::heard.clear();
    key(Qt::Key_Right);
    TestDriver::processEvents();
    ASSERT_FALSE(FocusReports::heard.isEmpty());
    EXPECT_TRUE(FocusReports::heard.last().startsWith(item(next))) << FocusReports::heard.last().toStdString();
    const QStringList focused = focusedItems(customise->collectionView());
    ASSERT_EQ(focused.size(), 1);
    EXPECT_EQ(focused.first(), FocusReports::heard.last());
}

// A second-level grid (each of the home's menus) and 自定义菜单 (from "更多")
// take the arrows as they open, whether a click or Return opened them: the
// keys are on the first item in view, a screen reader hears it, and Right
// goes on to the next item at once, where there is one.
TEST_F(HomeKeyboardTest, AGridOpenedByClickOrReturnTakesTheArrowsAtOnce)
{
    FocusReports reports;
    openHome();
    ASSERT_TRUE(waitForDeck());
    const QStringList menus = namesIn(0);
    ASSERT_GE(menus.size(), 3);
    auto heardItem = [](const QString& name) {
        return QStringLiteral("%1 %2").arg(int(QAccessible::ListItem)).arg(name);
    };
    for (const QString& opener : menus.mid(0, 3) + QStringList{QStringLiteral("更多")}) {
        for (const bool byReturn : {false, true}) {
            SCOPED_TRACE((opener + (byReturn ? " by Return" : " by click")).toStdString());
            FocusReports::heard.clear();
            if (byReturn) {
                ASSERT_TRUE(tabTo(opener));
                FocusReports::heard.clear();
                key(Qt::Key_Return);
            } else {
                ASSERT_TRUE(tapItem(opener));
            }
            TestDriver::processEvents();
            settle();
            auto* opened = qobject_cast<KXMenuGridViewController*>(m_nav->topViewController());
            ASSERT_TRUE(opened);
            CollectionView* in = opened->collectionView();
            TestDriver::processEvents();
            Deck deck;
            if (auto* customise = qobject_cast<KXCustomizeMenuCollectionViewController*>(opened)) {
                const QVariantList categories = customise->deck();
                deck = [categories](const IndexPath& ip) {
                    return categories.value(ip.section).toMap().value("ChildMenuList").toList().value(ip.row).toMap();
                };
            } else {
                auto* second = qobject_cast<KXSecondScreenCollectionViewController*>(opened);
                ASSERT_TRUE(second);
                const QVariantList items = second->deck();
                deck = [items](const IndexPath& ip) { return items.value(ip.row).toMap(); };
            }
            const QString first = deck(IndexPath(0, 0)).value("Name").toString();
            // 生活 has a single item: Right stays on it.
            const QString second = deck(IndexPath(0, 1)).value("Name").toString();
            const QString next = second.isEmpty() ? first : second;
            ASSERT_FALSE(first.isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), in);
            EXPECT_EQ(keyStop(in, nullptr, deck), first);
            ASSERT_FALSE(FocusReports::heard.isEmpty());
            EXPECT_TRUE(FocusReports::heard.last().startsWith(heardItem(first))) << FocusReports::heard.last().toStdString();

            key(Qt::Key_Right);
            TestDriver::processEvents();
            EXPECT_EQ(keyStop(in, nullptr, deck), next);
            ASSERT_FALSE(FocusReports::heard.isEmpty());
            EXPECT_TRUE(FocusReports::heard.last().startsWith(heardItem(next))) << FocusReports::heard.last().toStdString();

            key(Qt::Key_Escape);
            TestDriver::processEvents();
            settle();
            ASSERT_EQ(m_nav->topViewController(), m_home.data());
        }
    }
}
