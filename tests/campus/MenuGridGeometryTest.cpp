/*
 * Checks the row decorations of menu grid layouts against the cells they cover, on two screen
 * widths. Two screens are tested: a second-level grid opened from a folder and the customise
 * screen opened from "更多". Each round scripts a menu of three folders holding seven, four and no
 * leaves. Every decoration frame is compared with the first cell of its row, and the decorations
 * per section are counted against rows of three.
 */
#include "campus/KXCustomizeMenuCollectionViewController.h"
#include "campus/KXSecondScreenCollectionViewController.h"
#include "core/ZiZavidadureAppConfigManager.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/campus/MenuGridFixture.h"

using namespace platform;

// Each row decoration of a second level and of the customise screen lies
// over one row of cells, full width and one item high. A second level's
// lines sit half a point into their row, under its header's own line.
TEST_F(MenuGridTest, DecorationsCoverWholeRows)
{
    // Seven leaves fill rows of 3, 3 and 1 so the last row is partial; four give 3 and 1; the
    // empty folder gives no rows.
    QVariantList seven, four;
    for (int i = 1; i <= 7; ++i)
        seven << leaf(QString("A%1").arg(i));
    for (int i = 1; i <= 4; ++i)
        four << leaf(QString("B%1").arg(i));
    const QVariantMap menu{
        {"MenuList", QVariantList{folder("七项", seven, "1"), folder("四项", four, "2"), folder("空", {}, "3")}},
        {"KeltoMenuList", QVariantList{}}, {"SelfMenuList", QVariantList{}}, {"TitlePicList", QVariantList{}}};
    struct Case {
        QSize size;
        bool customise;
    };
    for (const Case& c : {Case{{320, 568}, false}, Case{{414, 736}, false}, Case{{320, 568}, true}, Case{{414, 736}, true}}) {
        SCOPED_TRACE(QString("%1 wide, %2").arg(c.size.width()).arg(c.customise ? "customise" : "second level").toStdString());
        scriptMenu(menu);
        openHome(c.size);
        ASSERT_TRUE(waitForDeck());
        ASSERT_TRUE(tapItem(c.customise ? "更多" : "七项"));
        KXMenuGridViewController* grid = topGrid();
        ASSERT_TRUE(grid);
        CollectionView* cv = grid->collectionView();
        cv->layoutIfNeeded();
        // A second level shows only the seven leaves of "七项"; the customise screen shows all three
        // folders, the empty one included.
        const QList<int> counts = c.customise ? QList<int>{7, 4, 0} : QList<int>{7};
        ASSERT_EQ(cv->numberOfSections(), counts.size());
        // Only second-level decorations sit half a point below their row's top.
        const double offset = c.customise ? 0 : 0.5;
        QMap<int, int> rowsSeen;
        for (const CollectionViewLayoutAttributes& d : grid->layout()->decorationAttributes()) {
            const int s = d.indexPath.section;
            const int row = d.indexPath.row;
            // row * 3 is the first item of a row, so a decoration whose row has no first cell
            // fails here. With 7 items, row 2 gives item 6 < 7, which passes, while row 3 gives 9,
            // which fails.
            ASSERT_LT(row * 3, counts.value(s)) << "a decoration past the last row of section " << s;
            const QRectF cell = cv->layoutAttributesForItemAtIndexPath(IndexPath(s, row * 3)).frame;
            EXPECT_NEAR(d.frame.top(), cell.top() + offset, 1e-3) << "section " << s << " row " << row;
            EXPECT_NEAR(d.frame.height(), cell.height(), 1e-3);
            EXPECT_NEAR(d.frame.left(), 0, 1e-9);
            EXPECT_NEAR(d.frame.width(), c.size.width(), 1e-9);
            ++rowsSeen[s];
        }
        for (int s = 0; s < counts.size(); ++s)
            EXPECT_EQ(rowsSeen.value(s), (counts[s] + 2) / 3) << "section " << s;
        EXPECT_TRUE(TestDriver::render(m_window.get(), testsupport::screensDir()
                                                           + QString("/%1-%2.png").arg(c.customise ? "customise" : "second").arg(c.size.width())));
    }
}
