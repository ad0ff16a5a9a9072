/*
 * Tests how a TableView recycles row cells. A jump of whole screens must hand the cells leaving
 * view to the rows coming in. An image load started for a cell's old row must never reach it after
 * reuse. Inserting, deleting or reloading rows must renumber the cells already on screen without
 * rebuilding them. The fixture gives a 375 by 600 table with 60-point rows, so ten rows fill the
 * screen. The last two tests build their own table; the delete test relies on rows being 44 high
 * when no height is given.
 */
#include "tests/platform/ui/scrolling/TableFixtures.h"

#include "platform/ui/controls/ImageLoader.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace tabletest;

namespace {

// Offsets are set from code here, as a screen jumps; drags and the wheel
// have their own tests.
struct ReuseFixture : testing::Test {
    ListSource source = ListSource::rows(100);
    TableView table;
    void SetUp() override
    {
        // The reuse counter is static on CountingCell, so it is zeroed here or counts from earlier
        // tests would leak in.
        CountingCell::reuses = 0;
        // Registered before the source asks for the Counting identifier, so the table can build
        // and recycle cells under that name.
        table.registerClass<CountingCell>("Counting");
        source.identifier = "Counting";
        // Every row is 60 high, so a 600-high table shows exactly rows 0 to 9 at offset 0.
        source.rowHeight = [](const IndexPath&) { return 60.0; };
        table.setDataSource(&source);
        table.setDelegate(&source);
        table.resize(375, 600);
        table.show();
    }
};

}

TEST_F(ReuseFixture, CellLeavingTheScreenServesARowComingIn)
{
    TableViewCell* first = table.cellForRowAtIndexPath({0, 0});
    ASSERT_NE(first, nullptr);
    const int created = table.cellsCreatedByTable();
    EXPECT_EQ(CountingCell::reuses, 0);

    // Offset 3000 is five screens down: 3000 / 60 puts row 50 at the top, so none of the first
    // rows is still in view and each of their cells is free to serve a new row.
    table.setContentOffset({0, 3000});
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0}), nullptr);
    const IndexPath now = table.indexPathForCell(first);
    ASSERT_TRUE(now.isValid()) << "the cell of row 0 shows another row";
    // The bound is 49 rather than 50 because the prefetch margin may keep the row just above row
    // 50.
    EXPECT_GE(now.row, 49);
    EXPECT_EQ(first->textLabel()->text(), QStringLiteral("row %1").arg(now.row));
    EXPECT_GT(CountingCell::reuses, 0);
    // At the top the prefetch margin above row 0 is empty, so one more row fits lower down.
    EXPECT_LE(table.cellsCreatedByTable(), created + 1) << "a jump of whole screens reuses cells";
    // Every cell the table made is still alive, whether on screen or queued, so none was destroyed
    // and made again.
    EXPECT_EQ(table.liveCellCount(), table.cellsCreatedByTable());

    // Unknown identifier without registration: the data source makes its own.
    EXPECT_EQ(table.dequeueReusableCell("nothing"), nullptr);
}

TEST_F(ReuseFixture, LatePictureForAReusedCellDoesNotLandInItsNewRow)
{
    ImageServer server;
    server.serve("/red.png", 200, pngOfColour(Qt::red));
    // Holding the response keeps the red load in flight until it is released, after the cell has
    // moved to row 50 or beyond.
    server.hold("/red.png");
    ImageLoader loader(testsupport::scratchDir() + "/late");
    // Row 0 loads red (slow); rows from 50 on show a local blue picture and
    // load nothing, so only the reuse itself can stop the red one.
    QPixmap blue(8, 8);
    blue.fill(Qt::blue);
    // Runs each time the table fills a cell: row 0 starts the held red load, and the other rows
    // below 50 request a different path.
    source.configure = [&](TableViewCell* cell, const IndexPath& ip) {
        if (ip.row >= 50)
            cell->imageView()->setImage(Image(blue));
        else
            loader.setImageWithURL(cell->imageView(), QUrl(server.url(ip.row == 0 ? "/red.png" : "/none.png")));
    };
    table.reloadData();
    TableViewCell* cell = table.cellForRowAtIndexPath({0, 0});
    // Waiting for the single request proves the load for row 0 began before the cell is reused.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests("/red.png") == 1; }));

    // The same five-screen jump as above; the cell that showed row 0 now holds a row whose
    // configure set blue.
    table.setContentOffset({0, 3000});
    const IndexPath now = table.indexPathForCell(cell);
    ASSERT_GE(now.row, 50);
    EXPECT_EQ(colourOf(cell->imageView()), QColor(Qt::blue));
    server.release("/red.png");
    // Two hundred milliseconds of events lets the released response arrive; the picture must still
    // be blue after it.
    testsupport::processEventsFor(200);
    EXPECT_EQ(colourOf(cell->imageView()), QColor(Qt::blue));
    // The memory cache tells a dropped load apart from one that finished but was kept off the
    // view.
    EXPECT_TRUE(loader.memoryCachedImage(QUrl(server.url("/red.png"))).isNull())
        << "the cancelled load was dropped";
}

TEST(TableRows, InsertAtTopKeepsVisibleRowsInPlaceWhenOffsetAdjusted)
{
    // Older messages of varying heights are put above the ones on screen.
    ListSource source = ListSource::rows(30, "new");
    // Heights vary with text length: "old message 0" has 13 characters, 13 * 13 = 169, 169 % 40 =
    // 9, so that row is 59 high; every height lies from 50 to 89.
    auto height = [](const QString& text) { return 50.0 + (text.size() * 13) % 40; };
    source.rowHeight = [&](const IndexPath& ip) { return height(source.sections[0][ip.row]); };
    TableView table;
    table.setDataSource(&source);
    table.setDelegate(&source);
    table.resize(375, 600);
    table.show();
    table.setContentOffset({0, 300});

    // At offset 300 this picks the row one point below the top of the visible area, which may be
    // partly hidden.
    const IndexPath top = table.indexPathForRowAtPoint({1, 301});
    TableViewCell* cell = table.cellForRowAtIndexPath(top);
    const int yBefore = screenY(&table, cell);
    const QString text = cell->textLabel()->text();
    // cellRequests counts calls for new cells; comparing it afterwards shows whether any row on
    // screen was rebuilt.
    const int asked = source.cellRequests;
    const double rowTopBefore = table.rectForRowAtIndexPath(top).top();

    QStringList older;
    double added = 0;
    // added sums the heights of the ten new rows, which is exactly how far every old row moves
    // down.
    for (int i = 0; i < 10; ++i) {
        older << QStringLiteral("old message %1").arg(i * 7);
        added += height(older.last());
    }
    // The model is changed before insertRowsAtIndexPaths, so the table's counts match the source
    // when it asks.
    source.sections[0] = older + source.sections[0];
    QList<IndexPath> paths;
    for (int i = 0; i < 10; ++i)
        paths << IndexPath(0, i);
    const int heightsBefore = source.heightRequests;
    table.insertRowsAtIndexPaths(paths);
    EXPECT_EQ(source.heightRequests - heightsBefore, 10) << "only the new rows are measured";
    EXPECT_EQ(table.contentOffset(), QPointF(0, 300)) << "the table itself leaves the offset";
    // Moving the offset by the inserted height is the caller's job; after it the old rows sit at
    // the same screen place.
    table.setContentOffset({0, 300 + added});

    // Every old row is ten places further on.
    const IndexPath moved(0, top.row + 10);
    EXPECT_EQ(table.cellForRowAtIndexPath(moved), cell) << "the same cell follows its row";
    EXPECT_EQ(cell->textLabel()->text(), text);
    EXPECT_EQ(screenY(&table, cell), yBefore);
    EXPECT_EQ(source.cellRequests, asked) << "rows that stayed on screen were not rebuilt";
    EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath(moved).top(), rowTopBefore + added);
}

TEST(TableRows, DeleteAndReloadRowsRenumberLiveCells)
{
    ListSource source = ListSource::rows(10);
    TableView table;
    table.setDataSource(&source);
    table.setDelegate(&source);
    table.resize(375, 600);
    table.show();

    // Both cells are taken while all ten 44-high rows fit in the 600-high view.
    TableViewCell* five = table.cellForRowAtIndexPath({0, 5});
    TableViewCell* two = table.cellForRowAtIndexPath({0, 2});
    // Selecting row 7 checks that the selection is renumbered too.
    table.selectRowAtIndexPath({0, 7}, false);
    source.sections[0].removeAt(2);
    source.sections[0].removeAt(2);   // old rows 2 and 3
    // The index paths name rows as they were before the delete, so 3 and 2 are the two rows just
    // removed from the model.
    table.deleteRowsAtIndexPaths({IndexPath(0, 3), IndexPath(0, 2)});

    EXPECT_EQ(table.numberOfRowsInSection(0), 8);
    EXPECT_DOUBLE_EQ(table.contentSize().height(), 8 * 44);
    // Old row 5 moves up two places to row 3, at y 3 * 44 = 132, and the selection at 7 moves to
    // 5.
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 3}), five);
    EXPECT_EQ(five->y(), 3 * 44);
    EXPECT_EQ(table.indexPathForSelectedRow(), IndexPath(0, 5));
    EXPECT_NE(table.indexPathForCell(two), IndexPath(0, 2)) << "a deleted row's cell was queued or reused";
    // The rows that came up into view were filled from the data source.
    for (const IndexPath& ip : table.indexPathsForVisibleRows())
        EXPECT_EQ(table.cellForRowAtIndexPath(ip)->textLabel()->text(), source.sections[0][ip.row]);

    // Both the text and the height of row 0 change, so the reload must refill the cell and measure
    // the row again.
    source.sections[0][0] = "changed";
    source.rowHeight = [](const IndexPath& ip) { return ip.row == 0 ? 80.0 : 44.0; };
    table.reloadRowsAtIndexPaths({IndexPath(0, 0)});
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->textLabel()->text(), "changed");
    // Row 3 now sits below an 80-high row 0 and two 44-high rows: 80 + 88 = 168.
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 3})->y(), 80 + 2 * 44);
}
