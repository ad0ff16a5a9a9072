/*
 * Checks the grid's flow layout against its own queries and against the views on screen. One check
 * is that rect queries return exactly the items whose frames meet the rect, at three phone widths.
 * Others cover where cells and headers sit, that row decoration lines lie behind cells, and that a
 * layout subclass can hide an item or lift one above the rest. sameElement matches attributes by
 * identity, so frames are compared separately. stackIndex reads sibling order to compare stacking.
 */
#include "tests/platform/ui/scrolling/GridFixture.h"

#include "platform/ui/controls/Label.h"
#include "platform/ui/testing/TestDriver.h"

using namespace platform;
using namespace collectiontest;

namespace {

bool sameElement(const CollectionViewLayoutAttributes& a, const CollectionViewLayoutAttributes& b)
{
    // Identity is category, kind and index path. Geometry is left out so a match can then be
    // compared in full.
    return a.representedElementCategory == b.representedElementCategory
        && a.representedElementKind == b.representedElementKind && a.indexPath == b.indexPath;
}

// Stacking position of a view among its siblings (later lies on top).
int stackIndex(QWidget* view)
{
    return int(view->parentWidget()->children().indexOf(view));
}

}

TEST_F(GridFixture, AttributesInARectEqualThePerItemAttributesAtEveryPhoneWidth)
{
    for (const QSize size : {QSize(320, 568), QSize(375, 667), QSize(414, 736)}) {
        // Each width reopens the window, and content height changes because item height scales
        // with width.
        open(size);
        const double w = size.width();
        const double height = cv->contentSize().height();
        ASSERT_DOUBLE_EQ(cv->contentSize().width(), w);
        int total = 0;
        for (int s = 0; s < cv->numberOfSections(); ++s)
            total += cv->numberOfItemsInSection(s);
        // Windows of several heights and places, edges on and off the rows.
        for (const QRectF rect : {QRectF(0, 0, w, 10), QRectF(0, 0, w, height), QRectF(0, 84.5, w, 1),
                                  QRectF(0, 300, w, size.height()), QRectF(w / 2, 700, 1, 400),
                                  QRectF(0, height - 50, w, 200)}) {
            // For each rect, an item must appear in the result exactly when its frame intersects
            // the rect, with equal attributes.
            const QList<CollectionViewLayoutAttributes> found = layout()->layoutAttributesForElementsInRect(rect);
            int cells = 0;
            for (int s = 0; s < cv->numberOfSections(); ++s) {
                for (int i = 0; i < cv->numberOfItemsInSection(s); ++i) {
                    const CollectionViewLayoutAttributes item = layout()->layoutAttributesForItemAtIndexPath({s, i});
                    const auto it = std::find_if(found.begin(), found.end(),
                                                 [&](const auto& a) { return sameElement(a, item); });
                    const bool intersects = item.frame.intersects(rect);
                    EXPECT_EQ(it != found.end(), intersects) << w << " " << s << "." << i;
                    if (it != found.end()) {
                        EXPECT_EQ(*it, item) << w << " " << s << "." << i;
                        ++cells;
                    }
                }
            }
            // Only a rect at least as tall as the content must return every item. Smaller rects
            // are checked item by item above.
            if (rect.height() >= height) {
                EXPECT_EQ(cells, total) << w;
            }
        }
        // Three to a row, left-aligned, rows one item high under a 30-point header.
        const float third = float(w) / 3.0f;
        // At width 375 each item is 125 wide and 85 high. Item 4 sits at x 125, y 30+85=115. The
        // section 1 header starts at 30+3×85=285, and its first item at 315.
        const QSizeF item(third, third * 170.0f / 250.0f);
        EXPECT_EQ(layout()->layoutAttributesForItemAtIndexPath({0, 4}).frame,
                  QRectF(item.width(), 30 + item.height(), item.width(), item.height()));
        EXPECT_EQ(layout()->layoutAttributesForItemAtIndexPath({1, 0}).frame,
                  QRectF(0, 30 + 3 * item.height() + 30, item.width(), item.height()));
        EXPECT_EQ(layout()->layoutAttributesForSupplementaryViewOfKind(CollectionElementKindSectionHeader, {1, 0}).frame,
                  QRectF(0, 30 + 3 * item.height(), w, 30));
    }
}

TEST_F(GridFixture, AShortLastRowKeepsItsColumnsAndTheViewsSitWhereTheLayoutPutsThem)
{
    open(QSize(375, 667), {{"1", "2", "3", "4", "5"}, {"6"}});
    // Item 4 of a five-item section is the second column of the second row, so at width 375 it
    // starts at 125 and is not recentred.
    EXPECT_EQ(layout()->layoutAttributesForItemAtIndexPath({0, 4}).frame.left(), 125);
    EXPECT_EQ(layout()->layoutAttributesForItemAtIndexPath({1, 0}).frame.left(), 0);
    // Each visible cell's geometry must equal its frame from the layout.
    for (CollectionViewCell* cell : cv->visibleCells())
        EXPECT_EQ(QRectF(cell->geometry()), layout()->layoutAttributesForItemAtIndexPath(cv->indexPathForCell(cell)).frame);
    auto* header = cv->supplementaryViewForElementKind(CollectionElementKindSectionHeader, {1, 0});
    ASSERT_TRUE(header);
    // The second section's header shows that section's own label text.
    EXPECT_EQ(static_cast<SectionHeader*>(header)->label()->text(), "第2组");
}

TEST_F(GridFixture, DecorationViewsAppearWhereTheLayoutPutsThemBehindTheCells)
{
    // These are the decoration frames that meet the visible bounds, in rowDecorations order. The
    // shown list is sorted by top, so both lists must run top to bottom to compare equal.
    const QList<QRectF> expected = [&] {
        QList<QRectF> out;
        for (const auto& a : grid->layout()->rowDecorations())
            if (a.frame.intersects(cv->bounds()))
                out << a.frame;
        return out;
    }();
    QList<QRectF> shown;
    const QList<CollectionReusableView*> lines = cv->visibleViews(CollectionElementCategory::DecorationView,
                                                                  RowDecoratedLayout::kRowKind);
    for (CollectionReusableView* line : lines) {
        EXPECT_TRUE(line->isVisible());
        EXPECT_TRUE(qobject_cast<RowLine*>(line));
        if (QRectF(line->geometry()).intersects(cv->bounds()))
            shown << QRectF(line->geometry());
        // Every line must stack below every visible cell.
        for (CollectionViewCell* cell : cv->visibleCells())
            EXPECT_LT(stackIndex(line), stackIndex(cell));
    }
    std::sort(shown.begin(), shown.end(), [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
    EXPECT_EQ(shown, expected);
    EXPECT_GE(expected.size(), 6);
    // A lookup by kind and index path must return the same frame as the sixth entry of
    // rowDecorations.
    EXPECT_EQ(layout()->layoutAttributesForDecorationViewOfKind(RowDecoratedLayout::kRowKind, {1, 2}).frame,
              grid->layout()->rowDecorations().at(5).frame);
}

namespace {

// Hides one item and lifts another above its neighbours.
class MarkingLayout : public RowDecoratedLayout {
public:
    // Only the rect query is changed, so these marks reach the screen only through that query.
    QList<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect) override
    {
        auto all = RowDecoratedLayout::layoutAttributesForElementsInRect(rect);
        for (auto& a : all) {
            if (a.isCell() && a.indexPath == IndexPath(0, 1))
                a.hidden = true;
            if (a.isCell() && a.indexPath == IndexPath(0, 0)) {
                a.zIndex = 5;
                // Shifting by half a width puts the item over half of the next column, so the
                // stacking order decides what shows there.
                a.frame.translate(a.frame.width() / 2, 0);   // over its right neighbour
            }
        }
        return all;
    }
};

}

TEST_F(GridFixture, HiddenItemsAndZOrderAreAsTheLayoutSets)
{
    auto* marking = new MarkingLayout;
    // Zero spacing and the grid's item size keep the frames as they were under the grid's layout.
    marking->setMinimumLineSpacing(0);
    marking->setMinimumInteritemSpacing(0);
    marking->setItemSize(grid->layout()->itemSize());
    cv->setCollectionViewLayout(marking);
    cv->layoutIfNeeded();
    CollectionViewCell* hidden = cv->cellForItemAtIndexPath({0, 1});
    CollectionViewCell* lifted = cv->cellForItemAtIndexPath({0, 0});
    ASSERT_TRUE(hidden && lifted);
    // The hidden item still has a cell, but the cell is not shown.
    EXPECT_FALSE(hidden->isVisible());
    for (CollectionViewCell* cell : cv->visibleCells())
        if (cell != lifted) {
            // zIndex 5 must place the lifted cell above every other visible cell.
            EXPECT_LT(stackIndex(cell), stackIndex(lifted));
        }
    // What the student sees at the overlap is the lifted item, and a press there picks it.
    EXPECT_EQ(cv->indexPathForItemAtPoint(QPointF(lifted->geometry().center())), IndexPath(0, 0));
    // A tap on an item the subclass leaves alone still selects only that item.
    TestDriver::tapAt(window.get(), grid->centreOf({0, 2}));
    EXPECT_EQ(grid->selected, QList<IndexPath>{IndexPath(0, 2)});
}
