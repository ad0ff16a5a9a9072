/*
 * Exercises batch updates and scrolling on a CollectionView whose model is the fixture's
 * NumberGrid, a list of string sections each visible cell must show. Each batch changes the model
 * first and then tells the view the same deletes and inserts inside performBatchUpdates. The tests
 * check the completion callback, item counts, cell reuse, and that no recycled cell keeps a
 * highlighted or edited look. Scrolling tests drive swipes, the wheel and direct offsets over 300
 * items, and check that a fixed set of views is recycled and that only views no item took get
 * hidden.
 */
#include "tests/platform/ui/scrolling/GridFixture.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/testing/TestDriver.h"

#include <QEvent>

using namespace platform;
using namespace collectiontest;

namespace {

// Compares every visible cell with the model at its own index path and checks it carries no
// pressed or edited state; each failure prints the index path.
void expectViewShowsModel(CollectionView* cv, const NumberGrid* grid)
{
    for (CollectionViewCell* c : cv->visibleCells()) {
        auto* cell = static_cast<NumberCell*>(c);
        const IndexPath ip = cv->indexPathForCell(cell);
        EXPECT_EQ(cell->label()->text(), grid->sections[ip.section][ip.row]) << text(ip).toStdString();
        EXPECT_FALSE(cell->isHighlighted()) << text(ip).toStdString();
        EXPECT_FALSE(cell->isEdited()) << text(ip).toStdString();
    }
}

}

TEST_F(GridFixture, ABatchOfDeletesAndInsertsKeepsCountsAndReusedCellsClean)
{
    struct Case {
        const char* name;
        QList<IndexPath> deletes;
        QList<IndexPath> inserts;
    };
    // Deletes use indexes from before the batch and inserts use indexes after the deletes,
    // matching the order the model edits below apply them.
    const Case cases[] = {
        {"delete two, insert one", {{1, 0}, {1, 2}}, {{1, 5}}},
        {"insert at the front and the end", {}, {{0, 0}, {2, 30}}},
        {"delete across sections", {{0, 1}, {2, 0}, {2, 1}}, {}},
        {"replace one in place", {{1, 3}}, {{1, 3}}},
    };
    // Shared across cases so each inserted item gets a fresh label: new1, new2 and so on.
    int added = 0;
    for (const Case& c : cases) {
        // A cell left grey by a press must not carry its look into the item it shows next.
        ASSERT_TRUE(cellOf("6"));
        // Item 6 is marked edited before each batch; if its cell is reused for another item, the
        // flag must come out cleared.
        cellOf("6")->setEdited(true);
        const int reusesBefore = NumberCell::reuses;
        int completions = 0;
        bool finished = false;
        cv->performBatchUpdates(
            [&] {
                QList<IndexPath> gone = c.deletes;
                // Deletes run from the highest index down so earlier removals do not shift later
                // ones: with 1,0 and 1,2, removing 1,2 first leaves 1,0 still on the right item.
                std::sort(gone.begin(), gone.end(), [](auto a, auto b) { return b < a; });
                for (const IndexPath& ip : gone)
                    grid->sections[ip.section].removeAt(ip.row);
                for (const IndexPath& ip : c.inserts)
                    grid->sections[ip.section].insert(ip.row, QStringLiteral("new%1").arg(++added));
                // The view is told after the model changes, inside the same block, so its counts
                // are checked against the updated model.
                cv->deleteItemsAtIndexPaths(c.deletes);
                cv->insertItemsAtIndexPaths(c.inserts);
            },
            [&](bool ok) {
                ++completions;
                finished = ok;
            });
        TestDriver::processEvents();
        EXPECT_EQ(completions, 1) << c.name;
        EXPECT_TRUE(finished) << c.name;
        for (int s = 0; s < grid->sections.size(); ++s)
            EXPECT_EQ(cv->numberOfItemsInSection(s), grid->sections[s].size()) << c.name;
        // Only a batch that both deletes and inserts is sure to have freed cells for the new
        // items.
        if (!c.deletes.isEmpty() && !c.inserts.isEmpty()) {
            EXPECT_GT(NumberCell::reuses, reusesBefore) << c.name << ": new items reuse the deleted cells";
        }
        // The flag is cleared by hand before comparing, so a cell still showing 6 is not reported
        // as stale.
        if (NumberCell* edited = cellOf("6"))
            edited->setEdited(false);
        expectViewShowsModel(cv, grid);
    }
}

TEST_F(GridFixture, ABatchWhoseCountsDoNotAddUpReloadsAndSaysSo)
{
    int completions = 0;
    // Starts true so the test sees the false that is passed in, not an untouched default.
    bool finished = true;
    cv->performBatchUpdates(
        [&] {
            grid->sections[0].removeAt(0);
            grid->sections[0].removeAt(0);
            // The model lost two items but the view hears of one, so the counts after the batch
            // cannot add up.
            cv->deleteItemsAtIndexPaths({{0, 0}});   // one of the two forgotten
        },
        [&](bool ok) {
            ++completions;
            finished = ok;
        });
    // The callback has already run here, without any events being processed, and it reported
    // failure.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(finished);
    EXPECT_EQ(cv->numberOfItemsInSection(0), grid->sections[0].size());
    expectViewShowsModel(cv, grid);
}

TEST_F(GridFixture, AnimatedBatchMovesCellsOverAThirdOfASecondThenCompletesOnce)
{
    // With animation on, the completion waits for the animation instead of running at once.
    Animation::setEnabled(true);
    NumberCell* second = cellOf("2");
    const QRect from = second->geometry();
    int completions = 0;
    cv->performBatchUpdates(
        [&] {
            grid->sections[0].removeAt(0);
            cv->deleteItemsAtIndexPaths({{0, 0}});
        },
        [&](bool) { ++completions; });
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(second->geometry(), from) << "starts where it was";
    Clock::advance(150);
    EXPECT_NE(second->geometry(), from);
    // After 150 + 170 = 320 ms of the app clock, processing events delivers the completion, and
    // the cell rests at the frame the layout gives 0,0.
    Clock::advance(170);
    TestDriver::processEvents();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(QRectF(second->geometry()), cv->layoutAttributesForItemAtIndexPath({0, 0}).frame);

    // A batch that starts while another runs finishes that one first.
    QStringList order;
    cv->performBatchUpdates([&] { grid->sections[0].removeAt(0); cv->deleteItemsAtIndexPaths({{0, 0}}); },
                            [&](bool) { order << "first"; });
    cv->performBatchUpdates([&] { grid->sections[0].removeAt(0); cv->deleteItemsAtIndexPaths({{0, 0}}); },
                            [&](bool) { order << "second"; });
    // Starting the second batch ends the first at once, so only the first completion has run.
    EXPECT_EQ(order, QStringList{"first"});
    Clock::advance(320);
    EXPECT_EQ(order, QStringList({"first", "second"}));
}

TEST_F(GridFixture, ScrollingReusesAFewCellsAndKeepsThemInPlace)
{
    QList<QStringList> many(1);
    for (int n = 1; n <= 300; ++n)
        many[0] << QString::number(n);
    open(QSize(375, 667), many);
    const QRect viewport(cv->viewport()->mapTo(window.get(), QPoint(0, 0)), cv->viewport()->size());
    int live = -1;
    for (int i = 0; i < 12; ++i) {
        // Each swipe drags 500 points upward, from 250 below the centre to 250 above it.
        TestDriver::swipe(window.get(), viewport.center() + QPoint(0, 250), viewport.center() - QPoint(0, 250));
        if (live < 0)
            live = cv->liveViewCount();
        EXPECT_EQ(cv->liveViewCount(), live) << "views are reused, not made anew";
        EXPECT_LE(cv->visibleCells().size(), 3 * 9) << "only what is on screen has cells";
        expectViewShowsModel(cv, grid);
    }
    EXPECT_GT(cv->contentOffset().y(), 3000);
    // The wheel scrolls within the same bounds, and stops at the end.
    for (int i = 0; i < 200; ++i)
        TestDriver::wheel(window.get(), viewport.center(), QPoint(0, -240));
    EXPECT_DOUBLE_EQ(cv->contentOffset().y(), cv->contentSize().height() - viewport.height());
    for (int i = 0; i < 200; ++i)
        TestDriver::wheel(window.get(), viewport.center(), QPoint(0, 240));
    EXPECT_DOUBLE_EQ(cv->contentOffset().y(), 0);
    expectViewShowsModel(cv, grid);
    // A drag past the top follows at half speed and bounces back.
    double deepest = 0;
    QObject::connect(cv, &ScrollView::didScroll, cv, [&] { deepest = qMin(deepest, cv->contentOffset().y()); });
    TestDriver::swipe(window.get(), viewport.center() - QPoint(0, 100), viewport.center() + QPoint(0, 100));
    // The finger moves 200 points down from the top and the content follows half of it, to -100,
    // before springing back to 0.
    EXPECT_DOUBLE_EQ(deepest, -100);
    EXPECT_DOUBLE_EQ(cv->contentOffset().y(), 0);
}

// A view that leaves the screen and is handed out again in the same pass stays
// shown (hiding and showing it again is a frame's work wasted); one that no
// element takes is hidden, so no stale number lingers on screen.
TEST_F(GridFixture, AScrollStepHidesOnlyTheViewsNoElementTook)
{
    QList<QStringList> many(1);
    for (int n = 1; n <= 300; ++n)
        many[0] << QString::number(n);
    open(QSize(375, 667), many);
    // Records every child that receives a Hide event; returning false lets the event through.
    struct HideCounter : QObject {
        QSet<QObject*> hidden;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Hide)
                hidden.insert(watched);
            return false;
        }
    } counter;
    const double height = cv->viewport()->height();
    // One screen to three is a jump with no overlap, three to 2.5 overlaps half a screen, and the
    // last step returns to the top.
    for (double y : {height, 3 * height, 2.5 * height, 0.0}) {
        SCOPED_TRACE(y);
        // Filters are installed again on each pass so views made during the previous step are
        // watched too.
        for (QObject* child : cv->contentView()->children())
            child->installEventFilter(&counter);
        counter.hidden.clear();
        cv->setContentOffset({0, y});
        // Forces the layout pass now, so this step's Hide events are in before the checks.
        cv->layoutIfNeeded();
        const QList<CollectionViewCell*> after = cv->visibleCells();
        for (CollectionViewCell* cell : after)
            EXPECT_FALSE(counter.hidden.contains(cell)) << cell->objectName().toStdString();
        for (QObject* child : cv->contentView()->children())
            if (auto* cell = qobject_cast<NumberCell*>(child); cell && !cell->isHidden()) {
                const IndexPath ip = cv->indexPathForCell(cell);
                ASSERT_TRUE(ip.isValid()) << "a shown cell no element took: " << cell->label()->text().toStdString();
                EXPECT_EQ(cell->label()->text(), grid->sections[ip.section][ip.row]);
            }
        expectViewShowsModel(cv, grid);
    }
}
