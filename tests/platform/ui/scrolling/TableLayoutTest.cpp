/*
 * Checks where the table places sections, rows, headers, footers, accessory views and labels, and
 * what its pixels show. A grouped settings list with fixed heights gives exact rects to compare.
 * ListSource lists cover run-time header swaps, ten thousand mixed-height rows and an empty
 * section. Stand-alone cells check their own layout. Pixels are read from grab(), once through a
 * PNG written near the test binary.
 */
#include "tests/platform/ui/scrolling/TableFixtures.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Image.h"
#include "platform/ui/scrolling/LoadMoreHeader.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <gtest/gtest.h>
#include <random>

using namespace platform;
using namespace tabletest;

namespace {

// Background the grouped table is expected to take, also used as its separator colour.
const QColor kGroupedGrey(239, 239, 244);

// A plain widget that carries only a height; the tests expect the table to give it the full width.
QWidget* clearView(double height)
{
    auto* v = new QWidget;
    v->resize(10, int(height));
    return v;
}

// The account settings list: grouped, 50-point rows, 18-point clear
// headers, footers of 5 (18 after the last section), value-1 rows with a
// disclosure mark and a light grey selected background.
class SettingsList : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfSectionsInTableView(TableView*) override { return 2; }
    int numberOfRowsInSection(TableView*, int section) override { return section == 0 ? 3 : 1; }
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& ip) override
    {
        if (ip.section == 1) {
            // Dequeuing with an index path relies on a class registered for this identifier, and
            // both tests using this list register one.
            TableViewCell* cell = table->dequeueReusableCell("BtnTableViewCell", ip);
            cell->textLabel()->setText("退出登录");
            cell->textLabel()->setTextAlignment(Qt::AlignHCenter);
            cell->textLabel()->setTextColor(QColor(230, 60, 50));
            return cell;
        }
        TableViewCell* cell = table->dequeueReusableCell("Cell0");
        // Only new cells get the disclosure mark and the 1x1 grey selected background; a recycled
        // Cell0 keeps both.
        if (!cell) {
            cell = new TableViewCell(TableViewCellStyle::Value1, "Cell0");
            cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
            QPixmap grey(1, 1);
            grey.fill(QColor(242, 242, 242));
            auto* bg = new ImageView(Image(grey));
            cell->setSelectedBackgroundView(bg);
        }
        // Indexed by row, and section 0 has exactly rows 0 to 2.
        static const char* titles[] = {"账号绑定", "修改密码", "检查更新"};
        static const char* details[] = {"20231234", "", "V1.0"};
        cell->textLabel()->setText(QString::fromUtf8(titles[ip.row]));
        cell->detailTextLabel()->setText(QString::fromUtf8(details[ip.row]));
        return cell;
    }
    double heightForRowAtIndexPath(TableView*, const IndexPath&) override { return 50; }
    double heightForHeaderInSection(TableView*, int) override { return 18; }
    QWidget* viewForHeaderInSection(TableView*, int) override { return clearView(18); }
    double heightForFooterInSection(TableView*, int section) override { return section == 1 ? 18 : 5; }
    QWidget* viewForFooterInSection(TableView*, int section) override
    {
        return clearView(section == 1 ? 18 : 5);
    }
};

QString screensDir()
{
    // Pictures go to a screens directory beside the executable's directory, created if missing.
    const QString dir = QCoreApplication::applicationDirPath() + "/../screens";
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

}

TEST(TableLayout, GroupedSettingsListLaysOutSectionsRowsAndValueOneCells)
{
    SettingsList list;
    TableView table(TableViewStyle::Grouped);
    table.registerClass<TableViewCell>("BtnTableViewCell");
    table.setSeparatorColor(kGroupedGrey);
    table.setDataSource(&list);
    table.setDelegate(&list);
    table.resize(375, 603);
    table.show();

    // The grouped style paints the table in the grouped grey.
    EXPECT_EQ(table.backgroundColor(), kGroupedGrey);
    // 18 + 3*50 + 5 | 18 + 50 + 18
    EXPECT_DOUBLE_EQ(table.contentSize().height(), 259);
    struct Case { IndexPath ip; double y; };
    // Section 0's rows follow its 18-point header at 50 each. Section 1's row starts at 173, the
    // end of footer 0, plus its 18-point header: 191.
    for (const Case& c : {Case{{0, 0}, 18}, Case{{0, 1}, 68}, Case{{0, 2}, 118}, Case{{1, 0}, 191}}) {
        SCOPED_TRACE(testing::Message() << c.ip.section << "," << c.ip.row);
        EXPECT_EQ(table.rectForRowAtIndexPath(c.ip), QRectF(0, c.y, 375, 50));
        TableViewCell* cell = table.cellForRowAtIndexPath(c.ip);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->geometry(), QRect(0, int(c.y), 375, 50));
    }
    EXPECT_EQ(table.rectForHeaderInSection(1), QRectF(0, 173, 375, 18));
    // Footer 0 starts after three rows, 18 + 150 = 168; footer 1 starts after section 1's row, 191
    // + 50 = 241.
    EXPECT_EQ(table.rectForFooterInSection(0), QRectF(0, 168, 375, 5));
    EXPECT_EQ(table.rectForFooterInSection(1), QRectF(0, 241, 375, 18));

    // Value-1 with disclosure: title on the left, detail ending before the mark.
    TableViewCell* bind = table.cellForRowAtIndexPath({0, 0});
    EXPECT_EQ(bind->textLabel()->x(), 15);
    const QRect detail = bind->detailTextLabel()->geometry();
    EXPECT_GT(detail.x(), bind->textLabel()->x() + 60);
    // 375 minus the 15 margin and 8 for the mark leaves 352, so a 10 to 12 point gap puts the
    // detail's right edge between 340 and 342.
    EXPECT_LE(detail.right(), 375 - 15 - 8 - 10);
    EXPECT_GE(detail.right(), 375 - 15 - 8 - 12);
    EXPECT_EQ(detail.height(), 50);
    // An empty detail takes no room.
    EXPECT_GT(table.cellForRowAtIndexPath({0, 1})->textLabel()->width(), 250);

    // The registered class made the button row.
    EXPECT_EQ(table.cellForRowAtIndexPath({1, 0})->reuseIdentifier(), "BtnTableViewCell");

    const QString path = screensDir() + "/settings-table.png";
    // Written to disk and read back; the saved picture stays for inspection.
    ASSERT_TRUE(table.grab().save(path));
    const QImage shot(path);
    // y 5 lies in the clear 18-point header, y 40 in row 0 (18 to 68), and y 180 in section 1's
    // header (173 to 191).
    EXPECT_EQ(shot.pixelColor(200, 5), kGroupedGrey);      // clear header over the background
    EXPECT_EQ(shot.pixelColor(200, 40), QColor(Qt::white)); // row
    EXPECT_EQ(shot.pixelColor(200, 180), kGroupedGrey);    // between the sections
}

TEST(TableLayout, SelectedBackgroundViewShowsWhileSelected)
{
    SettingsList list;
    TableView table(TableViewStyle::Grouped);
    table.registerClass<TableViewCell>("BtnTableViewCell");
    table.setDataSource(&list);
    table.setDelegate(&list);
    table.resize(375, 603);
    table.show();

    TableViewCell* cell = table.cellForRowAtIndexPath({0, 1});
    ASSERT_NE(cell->selectedBackgroundView(), nullptr);
    EXPECT_FALSE(cell->selectedBackgroundView()->isVisible());
    table.selectRowAtIndexPath({0, 1}, false);
    EXPECT_TRUE(cell->selectedBackgroundView()->isVisible());
    EXPECT_EQ(cell->selectedBackgroundView()->geometry(), cell->rect());
    // Row 1 spans 68 to 118, so y 93 is its middle, where the selected background shows.
    EXPECT_EQ(table.grab().toImage().pixelColor(200, 68 + 25), QColor(242, 242, 242));
    table.deselectRowAtIndexPath({0, 1}, false);
    EXPECT_FALSE(cell->selectedBackgroundView()->isVisible());
    EXPECT_FALSE(table.indexPathForSelectedRow().isValid());
}

TEST(TableLayout, TableHeaderReplacedAtRunTimeMovesRowsNotTheOffset)
{
    ListSource source = ListSource::rows(40);
    TableView table;
    table.setDataSource(&source);
    table.setDelegate(&source);
    table.resize(375, 600);
    table.show();

    auto* loadMore = new LoadMoreHeader(375, 44);
    auto* blank = clearView(10);
    table.setTableHeaderView(loadMore);
    // The 44-point load-more header pushes row 0 down to 44.
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).top(), 44);
    EXPECT_EQ(loadMore->geometry(), QRect(0, 0, 375, 44));
    table.setContentOffset({0, 34});
    TableViewCell* first = table.cellForRowAtIndexPath({0, 0});
    // Row 0's top 44 minus offset 34 puts it 10 from the top of the screen.
    EXPECT_EQ(screenY(&table, first), 10);

    table.setTableHeaderView(blank);
    // Swapping the header keeps the offset, so the rows move instead: row 1 lands at 10 + 44 - 34
    // = 20 on screen.
    EXPECT_EQ(table.contentOffset(), QPointF(0, 34));
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).top(), 10);
    EXPECT_FALSE(loadMore->isVisible());
    EXPECT_DOUBLE_EQ(table.contentSize().height(), 10 + 40 * 44);
    EXPECT_EQ(screenY(&table, table.cellForRowAtIndexPath({0, 1})), 10 + 44 - 34);

    // A header that changes its own height moves the rows too.
    blank->resize(375, 20);
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).top(), 20);

    // The spinner runs only while loading.
    table.setTableHeaderView(loadMore);
    EXPECT_TRUE(loadMore->isVisible());
    loadMore->setLoading(true);
    EXPECT_TRUE(loadMore->isLoading());
    loadMore->setLoading(false);
    EXPECT_FALSE(loadMore->isLoading());

    // An empty footer that was never sized takes no room.
    table.setTableFooterView(new QWidget);
    EXPECT_DOUBLE_EQ(table.contentSize().height(), 44 + 40 * 44);
    auto* footer = clearView(30);
    table.setTableFooterView(footer);
    // The 30-point footer adds 30 and sits right after the last row, at 44 + 1760 = 1804.
    EXPECT_DOUBLE_EQ(table.contentSize().height(), 44 + 40 * 44 + 30);
    EXPECT_EQ(footer->y(), 44 + 40 * 44);
}

TEST(TableLayout, TenThousandRowsBuildOnlyTheCellsOnScreen)
{
    ListSource source = ListSource::rows(10000);
    // Heights are 44 + 11 * k with k from 0 to 4. Row 0 gets 44, row 1 gets 88 (7919 % 5 is 4),
    // and row 2 gets 77.
    source.rowHeight = [](const IndexPath& ip) { return 44.0 + (ip.row * 7919 % 5) * 11; };
    TableView table;
    table.setDataSource(&source);
    table.setDelegate(&source);
    table.resize(375, 667);
    table.show();

    // Every height is asked exactly once, up front, to size the content, while only the first
    // screen's cells are built.
    EXPECT_EQ(source.heightRequests, 10000);
    EXPECT_LE(source.cellRequests, 20);
    double total = 0;
    for (int i = 0; i < 10000; ++i)
        total += source.rowHeight({0, i});
    EXPECT_DOUBLE_EQ(table.contentSize().height(), total);

    int maxLive = 0;
    // Jumps of about 4869 points land at unrelated places through the list.
    for (double y = 0; y < total - 667; y += 667 * 7.3) {
        table.setContentOffset({0, y});
        maxLive = qMax(maxLive, table.liveCellCount());
        // Every visible row has its cell at its row's place.
        for (const IndexPath& ip : table.indexPathsForVisibleRows()) {
            TableViewCell* cell = table.cellForRowAtIndexPath(ip);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->textLabel()->text(), QStringLiteral("row %1").arg(ip.row));
            // Both sides are rounded so fractional row tops compare as whole pixels.
            EXPECT_EQ(screenY(&table, cell), qRound(table.rectForRowAtIndexPath(ip).top()) - qRound(y));
        }
    }
    // Cells are recycled, so the live count stays bounded at any offset.
    EXPECT_LE(maxLive, 40);
    EXPECT_EQ(source.heightRequests, 10000) << "scrolling asks no heights";

    // Locating rows by offset agrees with a plain walk over the heights.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pick(0, total);
    for (int i = 0; i < 200; ++i) {
        const double y = pick(rng);
        double acc = 0;
        int expected = 0;
        // A row covers its top up to, but not including, its bottom, so a point on a boundary
        // belongs to the lower row.
        while (acc + source.rowHeight({0, expected}) <= y)
            acc += source.rowHeight({0, expected++});
        EXPECT_EQ(table.indexPathForRowAtPoint({10, y}), IndexPath(0, expected)) << y;
    }
    // Points outside the content hit no row.
    EXPECT_FALSE(table.indexPathForRowAtPoint({10, total + 1}).isValid());
    EXPECT_FALSE(table.indexPathForRowAtPoint({10, -1}).isValid());
}

TEST(TableLayout, SectionHeaderViewsAreSizedAndPlacedPerSection)
{
    class Headers : public ListSource {
    public:
        // Header heights are 20, 21 and 22 for sections 0, 1 and 2.
        double heightForHeaderInSection(TableView*, int s) override { return 20 + s; }
        QWidget* viewForHeaderInSection(TableView*, int s) override
        {
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("header%1").arg(s));
            return w;
        }
    } headers;
    // The middle section has no rows but still gets its header.
    headers.sections = {QStringList{"a", "b"}, QStringList{}, QStringList{"c"}};
    TableView table;
    table.setDataSource(&headers);
    table.setDelegate(&headers);
    table.resize(375, 600);
    table.show();

    // 20 + 2*44 | 21 | 22 + 44
    EXPECT_DOUBLE_EQ(table.contentSize().height(), 20 + 88 + 21 + 22 + 44);
    auto* h2 = table.contentView()->findChild<QWidget*>("header2");
    ASSERT_NE(h2, nullptr);
    // Header 2 starts after section 0 (20 + 88) and section 1's header (21): 129.
    EXPECT_EQ(h2->geometry(), QRect(0, 20 + 88 + 21, 375, 22));
    EXPECT_EQ(table.rectForRowAtIndexPath({2, 0}).top(), 20 + 88 + 21 + 22);
    EXPECT_EQ(table.numberOfRowsInSection(1), 0);
}

TEST(TableLayout, PictureInsideTheContentScrollsWithTheRowsAndShowsOnAnEmptyList)
{
    ListSource source = ListSource::rows(0);
    TableView table;
    table.setDataSource(&source);
    table.setDelegate(&source);
    table.resize(375, 600);
    table.show();

    // The empty-list picture: as wide as the table, 1.608 times as high.
    QPixmap tip(375, 603);
    tip.fill(QColor(10, 120, 200));
    auto* picture = new ImageView(Image(tip));
    // addSubview puts the picture into the content, so it scrolls like a row and survives reloads.
    table.addSubview(picture);
    // 375 * 1.608 is 603, the pixmap's height, so the picture covers the whole 600-high table.
    picture->setGeometry(0, 0, 375, qRound(375 * 1.608));
    // y 590 is near the bottom of the 600-high table and still inside the 603-high picture.
    EXPECT_EQ(table.grab().toImage().pixelColor(100, 590), QColor(10, 120, 200))
        << "the content reaches the bottom of the screen even with no rows";
    table.setContentOffset({0, 50});
    EXPECT_EQ(picture->mapTo(table.viewport(), QPoint(0, 0)).y(), -50);

    source.sections[0] << "one";
    table.reloadData();
    EXPECT_EQ(picture->parentWidget(), table.contentView());
}

TEST(TableLayout, CustomAccessoryViewSitsAtTheRightAndNarrowsTheContent)
{
    TableViewCell cell(TableViewCellStyle::Value1, "x");
    cell.resize(375, 50);
    cell.textLabel()->setText("title");
    cell.detailTextLabel()->setText("detail");
    cell.layoutSubviews();
    const int fullRight = cell.detailTextLabel()->geometry().right();
    // QRect::right is inclusive, so 359 means the detail ends 15 points from the 375 edge.
    EXPECT_EQ(fullRight, 375 - 15 - 1);
    auto* badge = new QWidget;
    badge->resize(30, 20);
    cell.setAccessoryView(badge);
    EXPECT_EQ(badge->parentWidget(), &cell);
    // The badge keeps its 30 by 20 size, sits against the 15 margin, and is centred vertically:
    // (50 - 20) / 2 = 15.
    EXPECT_EQ(badge->geometry(), QRect(375 - 15 - 30, 15, 30, 20));
    EXPECT_LT(cell.detailTextLabel()->geometry().right(), badge->x());
    // The content narrows by the badge, the margin and a 10-point gap: 375 - 30 - 15 - 10 = 320.
    EXPECT_EQ(cell.contentView()->width(), 375 - 30 - 15 - 10);

    // Subtitle: the detail line sits under the title, both from the left margin.
    TableViewCell sub(TableViewCellStyle::Subtitle, "y");
    sub.resize(375, 60);
    sub.textLabel()->setText("name");
    sub.detailTextLabel()->setText("preview");
    sub.layoutSubviews();
    EXPECT_EQ(sub.textLabel()->x(), 15);
    EXPECT_EQ(sub.detailTextLabel()->x(), 15);
    EXPECT_GE(sub.detailTextLabel()->y(), sub.textLabel()->geometry().bottom());
}

TEST(TableLayout, DetailChangedOnAShownCellIsPlacedAgain)
{
    ListSource source = ListSource::rows(3);
    source.style = TableViewCellStyle::Value1;
    TableView table;
    table.setDataSource(&source);
    table.setDelegate(&source);
    table.resize(375, 600);
    table.show();
    TableViewCell* cell = table.cellForRowAtIndexPath({0, 0});
    // A reply fills the detail later, without a reload.
    cell->detailTextLabel()->setText("未绑定");
    // Lets any layout queued by the text change run before the geometry is read.
    QCoreApplication::processEvents();
    // Back at 359, the full-width right edge of a freshly laid out value-1 cell.
    EXPECT_EQ(cell->detailTextLabel()->geometry().right(), 375 - 15 - 1);
    EXPECT_GT(cell->detailTextLabel()->width(), 20);
}
