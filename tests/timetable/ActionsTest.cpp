/*
 * Tests what the timetable grid does when tapped. It checks where "+" sits on a chosen slot, that
 * "+" hides on a week change and after another screen, what "+" hands to the add screen, and which
 * course detail a course opens. SetUp logs the demo student in, opens the timetable and waits for
 * its fetch. The helpers tap slots by section and column, choose a week through the title's
 * popover, and pop back without animation.
 */
#include "platform/ui/controls/Button.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/timetable/TimetableFixture.h"
#include "timetable/CurriculumAddViewController.h"
#include "timetable/CurriculumDetailViewController.h"
#include "timetable/CurriculumItemButton.h"
#include "timetable/CurriculumSettingViewController.h"
#include "timetable/CurriculumTitleButton.h"
#include "timetable/CurriculumViewController.h"
#include "timetable/KXPopoverViewController.h"

using platform::TestDriver;

class ActionsTest : public TimetableTest {
protected:
    void SetUp() override
    {
        TimetableTest::SetUp();
        ASSERT_TRUE(loginDemoStudent());
        m_screen = openTimetable();
        ASSERT_TRUE(waitForFetch(m_screen));
    }
    platform::Button* slot(int section, int column) const
    {
        // Sections count from 1 and columns from 0, with seven columns to a section and column 0
        // for Monday. For example, slot(2, 2) is (2−1)·7+2 = 9 and slot(11, 6) is 76.
        return m_screen->curriculumItemBgButtonEntry().at((section - 1) * 7 + column);
    }
    platform::Button* add() const { return m_screen->curriculumItemAddButton(); }
    void chooseWeek(const QString& title)
    {
        // An ASSERT in a void helper returns only from the helper. The test carries on, and its
        // later checks fail instead.
        ASSERT_TRUE(TestDriver::tap(m_screen->titleBtn()));
        ASSERT_TRUE(TestDriver::tapText(title, m_screen->popoverVc()->view()));
    }
    void back()
    {
        // Runs events after the pop so the grid is back on top before the next check.
        nav()->popViewControllerAnimated(false);
        TestDriver::processEvents();
    }

    QPointer<CurriculumViewController> m_screen;
};

// "+" follows the tapped slot and goes with each new week and appearance.
TEST_F(ActionsTest, PlusFollowsTheSlotAndHidesOnWeekAndAppearance)
{
    EXPECT_FALSE(add()->isVisible());
    ASSERT_TRUE(TestDriver::tap(slot(2, 2)));
    EXPECT_TRUE(add()->isVisible());
    // "+" takes exactly the slot's geometry, not just a place near it.
    EXPECT_EQ(add()->geometry(), slot(2, 2)->geometry());
    ASSERT_TRUE(TestDriver::tap(slot(11, 6)));
    EXPECT_EQ(add()->geometry(), slot(11, 6)->geometry());

    chooseWeek("第4周");
    EXPECT_EQ(titleText(m_screen), "第4周");
    // Week 1 starts on Monday 7 September, so week 4's Monday is 7 + 21 = 28.
    EXPECT_EQ(headerTexts(m_screen).first(), "28/周一");
    EXPECT_FALSE(add()->isVisible());

    // The settings item, and back.
    ASSERT_TRUE(TestDriver::tap(slot(11, 6)));
    ASSERT_TRUE(add()->isVisible());
    // The item must exist, but the tap below goes by position in the window.
    platform::BarButtonItem* setting = m_screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(setting);
    // The bar's right end, where the gear is.
    ASSERT_TRUE(TestDriver::tapAt(window(), QPoint(window()->width() - 22, 42)));
    TestDriver::processEvents();
    // The tap must have pushed the settings screen.
    ASSERT_TRUE(qobject_cast<CurriculumSettingViewController*>(nav()->topViewController()));
    back();
    // Coming back from another screen hides "+" as well.
    EXPECT_FALSE(add()->isVisible());
}

// "+" hands over the chosen week, the slot's section and its day's date.
TEST_F(ActionsTest, PlusHandsWeekSectionAndDate)
{
    // Thursday of week 1, third section.
    ASSERT_TRUE(TestDriver::tap(slot(3, 3)));
    ASSERT_TRUE(TestDriver::tap(add()));
    auto* screen = qobject_cast<CurriculumAddViewController*>(nav()->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->week(), 1);
    EXPECT_EQ(screen->section(), 3);
    // Thursday of week 1 is 7 + 3 = 10 September.
    EXPECT_EQ(screen->date(), "2026-09-10");
    back();

    // The first of a month still sends that day's date: 1 October is the
    // Thursday of week 4.
    chooseWeek("第4周");
    // Header index 3 is Thursday. On the first of a month it shows the month instead of the day
    // number.
    EXPECT_EQ(headerTexts(m_screen).at(3), "10月/周四");
    ASSERT_TRUE(TestDriver::tap(slot(12, 3)));
    ASSERT_TRUE(TestDriver::tap(add()));
    screen = qobject_cast<CurriculumAddViewController*>(nav()->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->week(), 4);
    EXPECT_EQ(screen->section(), 12);
    EXPECT_EQ(screen->date(), "2026-10-01");
}

// A course opens its detail; only a course the student added may be removed.
TEST_F(ActionsTest, CourseTapOpensDetailWithForDeleteOnlyForType2)
{
    struct Case {
        const char* title;
        bool forDelete;
    };
    // Each case pairs a grid title with whether its detail offers removal. Both courses sit on day
    // 1.
    for (const Case& c : {Case{"音乐鉴赏@艺术楼101", true}, Case{"高等数学@教1-101", false}}) {
        SCOPED_TRACE(c.title);
        CurriculumItemButton* button = courseButton(m_screen, QString::fromUtf8(c.title));
        ASSERT_TRUE(button);
        ASSERT_TRUE(TestDriver::tap(button));
        auto* detail = qobject_cast<CurriculumDetailViewController*>(nav()->topViewController());
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->week(), 1);
        EXPECT_EQ(detail->forDelete(), c.forDelete);
        // The title is rebuilt from the detail's data, so the detail must carry the tapped course
        // itself.
        EXPECT_EQ(detail->dataInfo().value("Course").toString() + "@" + detail->dataInfo().value("Room").toString(),
                  c.title);
        EXPECT_EQ(detail->dataInfo().value("DayOfWeek").toInt(), 1);
        back();
    }
}
