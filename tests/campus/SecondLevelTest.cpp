/*
 * Opens the campus home on a scripted menu, taps into its second-level grid, and checks what each
 * kind of item there opens. The fixture scripts a menu whose only top entry is a folder, then
 * opens the home and taps that folder. Each case taps an item, inspects the pushed controller
 * through top() or topGrid(), and calls back() so the next tap starts from the same grid.
 */
#include "campus/KXSecondScreenCollectionViewController.h"
#include "core/web/KXWebJsbridgeQzWebViewController.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/campus/MenuGridFixture.h"

using namespace platform;

class SecondLevelTest : public MenuGridTest {
protected:
    QVariantMap nestedMenu() const
    {
        // Item indexes here are the ones the test cases use: 0 and 1 expect cli, 2 is a foreign
        // page, 3 has no address, 4 has only a third argument, and 5 nests folders two levels
        // deep.
        const QVariantList leaves{
            leaf("成绩查询", "{campus}/web/score.html"),
            leaf("报修指南", "{notice}/web/guide.html?from=menu"),
            leaf("合作网站", "{foreign}/campuslife/title.html"),
            leaf("建设中"),
            leaf("课表查询", QString(), "ScheduleQuery"),
            folder("下一层", {folder("第三层", {leaf("深处", "{campus}/web/deep.html")})}),
        };
        QVariantList expanded;
        // Only these six direct items pass through expand; the loop does not reach the leaf inside
        // the nested folders.
        for (QVariant item : leaves) {
            QVariantMap m = item.toMap();
            m["HtmlUrl"] = expand(m.value("HtmlUrl").toString());
            expanded << m;
        }
        // The single folder in MenuList is the entry that openSecondLevel taps; the other three
        // lists are empty.
        return {{"MenuList", QVariantList{folder("全部", expanded)}}, {"KeltoMenuList", QVariantList{}},
                {"SelfMenuList", QVariantList{}}, {"TitlePicList", QVariantList{}}};
    }

    // The home with the nested menu, then its first menu by a tap.
    KXMenuGridViewController* openSecondLevel()
    {
        // The menu must be scripted before openHome so the home loads it. A nullptr return means
        // the deck never appeared or the tap failed, and the callers' ASSERT_TRUE turns that into
        // a failure.
        scriptMenu(nestedMenu());
        openHome();
        if (!waitForDeck() || !tapItem("全部"))
            return nullptr;
        return topGrid();
    }
};

// Every leaf of a second level opens by the home's rule ("cli" only on the
// app's own hosts, checked by the stand-in's pages) and records its click;
// menus open the next level, at any depth.
TEST_F(SecondLevelTest, LeavesFollowTheHomeRuleAtAnyDepth)
{
    KXMenuGridViewController* second = openSecondLevel();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->title(), "全部");
    EXPECT_EQ(second->collectionView()->numberOfItemsInSection(0), 6);

    enum Expect { Signed, Unchanged, NoPage, Timetable };
    struct Case {
        int item;
        Expect expect;
        QString address;
    };
    // When the address already has '?', cli is joined with '&'. Item 1 must therefore open the
    // expanded guide.html?from=menu followed by &cli=. Item 3 has no address of its own, yet it
    // must open exactly the nopage.aspx address.
    const QList<Case> cases = {
        {0, Signed, "{campus}/web/score.html"},
        {1, Signed, "{notice}/web/guide.html?from=menu"},
        {2, Unchanged, "{foreign}/campuslife/title.html"},
        {3, NoPage, "{campus}/campuslife/nopage.aspx"},
        {4, Timetable, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(tapIn(second, IndexPath(0, c.item)));
        ViewController* pushed = top();
        ASSERT_NE(pushed, second);
        if (c.expect == Timetable) {
            EXPECT_TRUE(qobject_cast<TimetableStandIn*>(pushed));
            back();
            continue;
        }
        auto* web = qobject_cast<KXWebJsbridgeQzWebViewController*>(pushed);
        ASSERT_TRUE(web);
        const QString address = expand(c.address);
        const QString opened = web->url().toString();
        const ServedPage page = fetchServedPage(web->url());
        EXPECT_EQ(page.status, 200);
        if (c.expect == Signed) {
            EXPECT_TRUE(opened.startsWith(address + (address.contains('?') ? "&cli=" : "?cli="))) << opened.toStdString();
            EXPECT_TRUE(page.body.contains("<p id=\"cli-verdict\" data-verdict=\"accepted\">身份已验证</p>")) << page.body.toStdString();
        } else {
            EXPECT_EQ(opened, address);
            EXPECT_FALSE(page.body.contains("cli-verdict"));
        }
        back();
    }

    ASSERT_TRUE(tapIn(second, IndexPath(0, 5)));
    KXMenuGridViewController* third = topGrid();
    ASSERT_TRUE(third && third != second);
    EXPECT_EQ(third->title(), "下一层");
    ASSERT_TRUE(tapIn(third, IndexPath(0, 0)));
    KXMenuGridViewController* fourth = topGrid();
    ASSERT_TRUE(fourth && fourth != third);
    EXPECT_EQ(fourth->title(), "第三层");
    ASSERT_TRUE(tapIn(fourth, IndexPath(0, 0)));
    auto* deep = qobject_cast<KXWebJsbridgeQzWebViewController*>(top());
    ASSERT_TRUE(deep);
    EXPECT_TRUE(deep->url().toString().startsWith(expand("{campus}/web/deep.html?cli=")));

    // The folder titles are absent from this list, so only leaf taps record a click, in tap order.
    EXPECT_EQ(menuClicks(), QStringList({"成绩查询", "报修指南", "合作网站", "建设中", "课表查询", "深处"}));
}

// Long presses pick nothing up on a second level.
TEST_F(SecondLevelTest, NothingMoves)
{
    KXMenuGridViewController* second = openSecondLevel();
    ASSERT_TRUE(second);
    const QVariantList before = second->property("deck").toList();
    const QPoint from = centreIn(second, IndexPath(0, 0));
    ASSERT_TRUE(TestDriver::mousePress(m_window.get(), from));
    // hold() makes the press a long one before the drag ends over item 2. The deck must then equal
    // its snapshot, and nothing may be pushed, so the release opens no item either.
    hold();
    testsupport::moveInSteps(m_window.get(), from, centreIn(second, IndexPath(0, 2)), 8);
    TestDriver::mouseRelease(m_window.get(), centreIn(second, IndexPath(0, 2)));
    settle();
    EXPECT_EQ(second->property("deck").toList(), before);
    EXPECT_EQ(top(), second);
}
