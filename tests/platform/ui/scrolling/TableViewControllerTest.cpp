/*
 * Checks that a grouped TableViewController owns a table that uses it as data source, fills its
 * view, asks for rows only once it appears, and leaves no row selected when it comes back after
 * disappearing. ThreeRows reports three rows, labels each cell with its row number and counts how
 * often the row count is asked.
 */
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/scrolling/TableViewController.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class ThreeRows : public TableViewController {
public:
    ThreeRows() : TableViewController(TableViewStyle::Grouped) {}
    int rowsAsked = 0;
    int numberOfRowsInSection(TableView*, int) override
    {
        // Counted so the test can tell whether the table asked anything before the appearance
        // transition.
        ++rowsAsked;
        return 3;
    }
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& ip) override
    {
        // The base class supplies the cell; only the label is set here, which the test reads back
        // for row 2.
        TableViewCell* cell = TableViewController::cellForRowAtIndexPath(table, ip);
        cell->textLabel()->setText(QString::number(ip.row));
        return cell;
    }
};

}

TEST(TableViewController, TableFillsTheViewLoadsOnAppearAndClearsSelectionWhenBack)
{
    ThreeRows screen;
    TableView* table = screen.tableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->style(), TableViewStyle::Grouped);
    EXPECT_EQ(table->dataSource(), static_cast<TableViewDataSource*>(&screen));
    EXPECT_EQ(screen.rowsAsked, 0) << "nothing is asked before the screen appears";

    // The table is expected to take the view's whole 375 by 603 area.
    screen.view()->resize(375, 603);
    screen.view()->show();
    EXPECT_EQ(table->geometry(), QRect(0, 0, 375, 603));

    screen.beginAppearanceTransition(true, false);
    screen.endAppearanceTransition();
    EXPECT_GT(screen.rowsAsked, 0);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    ASSERT_NE(table->cellForRowAtIndexPath({0, 2}), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->textLabel()->text(), "2");

    table->selectRowAtIndexPath({0, 1}, false);
    // A full disappear and appear cycle with row 1 selected; afterwards the selection must be gone
    // from both the table and the cell.
    screen.beginAppearanceTransition(false, false);
    screen.endAppearanceTransition();
    screen.beginAppearanceTransition(true, false);
    screen.endAppearanceTransition();
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());
}
