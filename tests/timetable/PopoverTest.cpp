#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/timetable/TimetableFixture.h"
#include "timetable/KXPopoverTableViewCell.h"
#include "timetable/KXPopoverViewController.h"

using platform::TestDriver;

namespace {

// Hears the pop-over and notes what it saw at the time of each call.
struct Listener : KXPopoverViewControllerDelegate {
    struct Choice {
        int row;
        int selected;
        bool viewShown;
    };
    QList<Choice> choices;
    int hided = 0;
    void popoverViewControllerDidSelectRowAtIndexPath(KXPopoverViewController* popover,
                                                      const platform::IndexPath& indexPath) override
    {
        choices.append({indexPath.row, popover->selected(), popover->view()->parentWidget() != nullptr});
    }
    void popoverViewControllerHided(KXPopoverViewController*) override { ++hided; }
};

QStringList weeks(int count)
{
    QStringList entries;
    for (int i = 1; i <= count; ++i)
        entries << QStringLiteral("第%1周").arg(i);
    return entries;
}

} // namespace

class PopoverTest : public TimetableTest {
protected:
    void SetUp() override
    {
        TimetableTest::SetUp();
        m_popover = new KXPopoverViewController(nav());
        m_popover->setDelegate(&m_listener);
        m_popover->setEntries(weeks(20));
    }
    // As the timetable opens it: over the navigation controller's view.
    void open()
    {
        QWidget* host = nav()->view();
        m_popover->view()->setParent(host);
        m_popover->view()->setGeometry(host->rect());
        m_popover->view()->show();
        m_popover->layoutViewNow();
        m_popover->locateToSelectedCell();
        TestDriver::processEvents();
    }
    bool isOpen() const { return m_popover->view()->parentWidget() && m_popover->view()->isVisible(); }
    // The row's centre measured from the list's top, over the list's height.
    double rowPlace(int row)
    {
        platform::TableView* table = m_popover->tableView();
        const QRectF rect = table->rectForRowAtIndexPath(platform::IndexPath(0, row));
        return (rect.center().y() - table->contentOffset().y()) / table->height();
    }

    Listener m_listener;
    QPointer<KXPopoverViewController> m_popover;
};

TEST_F(PopoverTest, FrameAndListSitBelowTheBar)
{
    open();
    EXPECT_EQ(m_popover->view()->geometry(), nav()->view()->rect());
    // Centred: half a point either way on an odd width.
    const QRect frame = m_popover->popoverviewBackground()->geometry();
    EXPECT_NEAR(frame.x(), (375 - 200) / 2.0, 0.5);
    EXPECT_EQ(frame.topLeft().y(), 65);
    EXPECT_EQ(frame.size(), QSize(200, 256));
    const QRect list = m_popover->tableView()->geometry();
    EXPECT_NEAR(list.x(), (375 - 190) / 2.0, 0.5);
    EXPECT_EQ(list.y(), 79);
    EXPECT_EQ(list.size(), QSize(190, 232));
    EXPECT_EQ(m_popover->tableView()->rowHeight(), 38);
}

// A touch outside the list closes it without a choice.
TEST_F(PopoverTest, TouchOutsideClosesWithoutChoosing)
{
    m_popover->setSelected(2);
    open();
    ASSERT_TRUE(isOpen());
    ASSERT_TRUE(TestDriver::tapAt(window(), QPoint(20, 500)));
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(m_listener.choices.isEmpty());
    EXPECT_EQ(m_listener.hided, 1);
    EXPECT_EQ(m_popover->selected(), 2);
}

// Choosing row 3: the delegate hears it while the list is still shown and
// reads the new selection; then the list closes. Reopened, the chosen row
// is in the middle and the only one marked, also in reused rows.
TEST_F(PopoverTest, ChoosingTellsTheDelegateFirstAndMarksFollow)
{
    open();
    ASSERT_TRUE(TestDriver::tapText("第4周", m_popover->view()));
    ASSERT_EQ(m_listener.choices.size(), 1);
    EXPECT_EQ(m_listener.choices[0].row, 3);
    EXPECT_EQ(m_listener.choices[0].selected, 3);
    EXPECT_TRUE(m_listener.choices[0].viewShown);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(m_listener.hided, 1);

    open();
    EXPECT_NEAR(rowPlace(3), 0.5, 0.01);
    // Rows 4..9 scroll into view with cells reused from the top.
    m_popover->setSelected(12);
    m_popover->reloadData();
    open();
    EXPECT_NEAR(rowPlace(12), 0.5, 0.01);
    for (platform::TableViewCell* visible : m_popover->tableView()->visibleCells()) {
        auto* cell = static_cast<KXPopoverTableViewCell*>(visible);
        const int row = m_popover->tableView()->indexPathForCell(cell).row;
        const bool chosen = row == 12;
        SCOPED_TRACE(row);
        EXPECT_EQ(cell->backgroundView() == cell->selectedCellBackground(), chosen);
        EXPECT_EQ(cell->backgroundView() != nullptr, chosen);
        EXPECT_EQ(cell->textLabel()->textColor(), chosen ? QColor(Qt::white) : KXPopoverTableViewCell::normalTextColor());
    }
    EXPECT_GE(m_popover->tableView()->cellsCreatedByTable(), 1);
}
