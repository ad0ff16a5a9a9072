// The keys of a grid that has a control in a section header.
#include "tests/platform/ui/scrolling/GridFixture.h"

#include "platform/ui/controls/Switch.h"
#include "platform/ui/testing/TestDriver.h"

using namespace platform;
using namespace collectiontest;

// Return on a control in a header is that control's, never the grid's: the
// item the grid's keys were on stays closed. On an item, Return opens it.
TEST_F(GridFixture, ReturnOnAControlInAHeaderLeavesTheGridsItemClosed)
{
    CollectionReusableView* header = cv->supplementaryViewForElementKind(CollectionElementKindSectionHeader, {0, 0});
    ASSERT_TRUE(header);
    auto* toggle = new Switch(header);
    toggle->setGeometry(300, 0, 51, 30);
    toggle->show();
    auto key = [this](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { TestDriver::pressKey(k, m, window.get()); };
    // The grid starts with the keys on its first item; the switch comes
    // before it. (A walk through the whole grid would scroll the header
    // away, and its view would come back for another section.)
    ASSERT_TRUE(cv->hasFocus());
    ASSERT_EQ(cv->keyboardItem(), IndexPath(0, 0));
    key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(toggle->hasFocus());

    key(Qt::Key_Return);
    EXPECT_EQ(grid->selected, QList<IndexPath>());
    key(Qt::Key_Tab);
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    EXPECT_EQ(grid->selected, QList<IndexPath>{IndexPath(0, 1)});
}
