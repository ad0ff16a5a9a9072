// The table and form kit: a model from a flat list, cells from row objects,
// and the actions delegate in front of a screen.
#include "platform/ui/controls/Label.h"
#include "platform/ui/forms/CellFactory.h"
#include "platform/ui/forms/CellObject.h"
#include "platform/ui/forms/TableActions.h"
#include "platform/ui/forms/TableModel.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A cell class that answers a row height of its own.
class TallCell : public TextCell {
    Q_OBJECT
public:
    using TextCell::TextCell;
    static double heightForObject(const RowObjectPtr&, const IndexPath&, TableView*) { return 120; }
};

std::shared_ptr<TitleCellObject> row(const char* title)
{
    return TitleCellObject::objectWithTitle(QString::fromUtf8(title));
}

// The screen behind the actions: counts what reaches it.
struct Screen : TableViewDelegate {
    QList<IndexPath> selected;
    int headerQuestions = 0;
    void didSelectRowAtIndexPath(TableView*, const IndexPath& ip) override { selected << ip; }
    double heightForHeaderInSection(TableView*, int) override
    {
        ++headerQuestions;
        return 30;
    }
};

struct KitFixture : testing::Test {
    Screen screen;
    TableActions actions{&screen};
    TableView table{TableViewStyle::Grouped};
    std::unique_ptr<TableModel> model;

    void show(const QList<TableModelEntry>& list)
    {
        model = std::make_unique<TableModel>(list);
        table.setDataSource(model.get());
        table.setDelegate(&actions);
        table.resize(375, 667);
        table.show();
        table.reloadData();
        table.layoutIfNeeded();
        TestDriver::processEvents();
    }
    bool tapRow(const IndexPath& ip)
    {
        TableViewCell* cell = table.cellForRowAtIndexPath(ip);
        return cell && TestDriver::tap(cell);
    }
};

} // namespace

TEST(TableModelTest, FlatListWithTextsGivesSectionsAndRows)
{
    struct Case {
        const char* name;
        QList<TableModelEntry> list;
        QList<int> rows;           // per section
        QStringList titles;        // "<null>" for no title
    };
    auto a = row("a"), b = row("b"), c = row("c");
    const Case cases[] = {
        {"rows before the first text: an untitled section", {a, b, "", c}, {2, 1}, {"<null>", ""}},
        {"a text first: no untitled section", {"甲", a, "乙", b, c}, {1, 2}, {"甲", "乙"}},
        {"two texts in a row: an empty section", {a, "x", "y", b}, {1, 0, 1}, {"<null>", "x", "y"}},
        {"nothing", {}, {}, {}},
    };
    TableView table;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TableModel model(k.list);
        ASSERT_EQ(model.numberOfSectionsInTableView(&table), k.rows.size());
        for (int s = 0; s < k.rows.size(); ++s) {
            EXPECT_EQ(model.numberOfRowsInSection(&table, s), k.rows[s]);
            const QString title = model.titleForHeaderInSection(s);
            EXPECT_EQ(title.isNull() ? QStringLiteral("<null>") : title, k.titles[s]);
        }
        EXPECT_EQ(model.objectAtIndexPath(IndexPath(k.rows.size(), 0)), nullptr);
    }
    TableModel model({a, b, "", c});
    EXPECT_EQ(model.objectAtIndexPath(IndexPath(0, 1)), b);
    EXPECT_EQ(model.objectAtIndexPath(IndexPath(1, 0)), c);
}

// Cells come from the object's class, are updated with the object, and are
// reused by class; the row height is the cell class's, else the table's.
TEST_F(KitFixture, CellsAndHeightsComeFromTheObjectsCellClass)
{
    auto tall = std::make_shared<CellObject>(CellClass::of<TallCell>());
    auto plain = row("普通");
    table.setRowHeight(50);
    show({plain, tall});
    auto* cell = qobject_cast<TextCell*>(table.cellForRowAtIndexPath(IndexPath(0, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textLabel()->text(), "普通");
    EXPECT_EQ(cell->reuseIdentifier(), "platform::TextCell");
    EXPECT_NE(qobject_cast<TallCell*>(table.cellForRowAtIndexPath(IndexPath(0, 1))), nullptr);
    EXPECT_EQ(CellFactory::tableViewHeightForRowAtIndexPath(&table, IndexPath(0, 0), model.get()), 50);
    EXPECT_EQ(CellFactory::tableViewHeightForRowAtIndexPath(&table, IndexPath(0, 1), model.get()), 120);
    EXPECT_EQ(CellFactory::tableViewHeightForRowAtIndexPath(&table, IndexPath(3, 0), model.get()), 50);
}

// A tap block answers whether the row is deselected: NO leaves it selected
// for the screen. Rows without actions and every other question go to the
// screen; a navigation action marks its row with a disclosure indicator.
TEST_F(KitFixture, TapBlocksDecideTheDeselectionAndTheRestReachesTheScreen)
{
    auto keep = row("留着"), clear = row("清除"), plain = row("普通"), onward = row("下一级");
    QList<RowObjectPtr> tapped;
    auto recordAnd = [&](bool answer) {
        return [&tapped, answer](const RowObjectPtr& object, const IndexPath&) {
            tapped << object;
            return answer;
        };
    };
    actions.attachToObject(keep, recordAnd(false));
    actions.attachToObject(clear, recordAnd(true));
    actions.attachNavigationToObject(onward, recordAnd(false));
    show({keep, clear, plain, "", onward});
    EXPECT_GT(screen.headerQuestions, 0) << "header heights are the screen's";

    ASSERT_TRUE(tapRow(IndexPath(0, 0)));
    EXPECT_EQ(table.indexPathForSelectedRow(), IndexPath(0, 0));
    ASSERT_TRUE(tapRow(IndexPath(0, 1)));
    EXPECT_FALSE(table.indexPathForSelectedRow().isValid());
    EXPECT_TRUE(screen.selected.isEmpty()) << "rows with actions are not the screen's";
    ASSERT_TRUE(tapRow(IndexPath(0, 2)));
    EXPECT_EQ(screen.selected, QList<IndexPath>{IndexPath(0, 2)});
    ASSERT_TRUE(tapRow(IndexPath(1, 0)));
    EXPECT_EQ(tapped, (QList<RowObjectPtr>{keep, clear, onward}));

    EXPECT_EQ(table.cellForRowAtIndexPath(IndexPath(1, 0))->accessoryType(),
              TableViewCellAccessory::DisclosureIndicator);
    EXPECT_EQ(table.cellForRowAtIndexPath(IndexPath(0, 2))->accessoryType(), TableViewCellAccessory::None);
}

#include "TableKitTest.moc"
