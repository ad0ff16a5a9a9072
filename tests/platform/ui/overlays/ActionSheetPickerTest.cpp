/*
 * Tests the reminder picker through a Recorder delegate that stores every list of titles the
 * picker hands over. SetUp puts a navigation root in a window with a manual clock. show() builds a
 * two-column picker with column names and a preselection, then processes events. The first test
 * chooses by mouse and then by keys, and afterwards dismisses the picker three ways, checking that
 * only the two choices were recorded; the second makes a choice through the accessibility tree.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/overlays/ActionSheetPicker.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QListWidget>
#include <QPointer>

using namespace platform;

namespace {

struct Recorder : ActionSheetPickerDelegate {
    // One entry per hand-over, in call order. Dismissals that hand over nothing leave it
    // unchanged.
    QList<QStringList> calls;
    void actionSheetPickerViewDidSelectTitles(ActionSheetPicker*, const QStringList& titles) override
    {
        calls.append(titles);
    }
};

class ActionSheetPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setManual(1'000'000);
        window = new Window;
        window->makeKeyAndVisible();
        window->setRootViewController(new NavigationController(new ViewController));
        TestDriver::processEvents();
    }
    void TearDown() override
    {
        delete window;
        TestDriver::processEvents();
        Clock::reset();
    }
    ActionSheetPicker* show(Recorder& recorder)
    {
        auto* picker = new ActionSheetPicker("提醒时间");
        picker->setDelegate(&recorder);
        // Two columns, of 2 and 4 entries. setColumnNames gives each column the accessible name
        // that the accessibility test searches for.
        picker->setColumns({{"前一天", "每天"}, {"00 时", "01 时", "02 时", "03 时"}});
        picker->setColumnNames({"提醒日", "时"});
        // Column 1 starts on its first entry and column 2 on its third. The keyboard moves in the
        // first test start from here.
        picker->setSelectedTitles({"前一天", "02 时"});
        picker->show();
        TestDriver::processEvents();
        return picker;
    }
    // Clicks the entry of a column, as a student does.
    static bool click(QListWidget* column, const QString& text)
    {
        // Matches exact text only. Returns false when the entry is missing, so callers assert
        // instead of tapping somewhere else.
        const QList<QListWidgetItem*> found = column->findItems(text, Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        const QRect rect = column->visualItemRect(found.first());
        // Item rectangles are in viewport coordinates, so the centre is mapped from the viewport
        // to the window, and the tap goes through the window as a real click would.
        return TestDriver::tapAt(column->window(), column->viewport()->mapTo(column->window(), rect.center()));
    }
    Window* window = nullptr;
};

} // namespace

// Preselected titles, choosing by mouse and by keyboard, "确定" and Return
// hand over the chosen titles; "取消", Esc and the background hand over none.
TEST_F(ActionSheetPickerTest, ChoosesByMouseAndKeyboardAndCancels)
{
    Recorder recorder;
    QPointer<ActionSheetPicker> picker = show(recorder);
    EXPECT_EQ(picker->selectedTitles(), (QStringList{"前一天", "02 时"}));
    EXPECT_EQ(picker->column(1)->accessibleName(), "时");
    EXPECT_EQ(picker->doneButton()->accessibleName(), "确定");
    // The sheet sits at the bottom of the window.
    EXPECT_EQ(picker->column(0)->mapTo(window, QPoint(0, picker->column(0)->height())).y(), window->height());

    ASSERT_TRUE(click(picker->column(0), "每天"));
    ASSERT_TRUE(click(picker->column(1), "03 时"));
    ASSERT_TRUE(TestDriver::tap(picker->doneButton()));
    TestDriver::processEvents();
    ASSERT_EQ(recorder.calls.size(), 1);
    EXPECT_EQ(recorder.calls[0], (QStringList{"每天", "03 时"}));
    // After done hands over the choice the picker is gone, so the QPointer has become null.
    EXPECT_FALSE(picker);

    // Keyboard only: the first column has the focus; Tab to the next.
    picker = show(recorder);
    EXPECT_TRUE(picker->column(0)->hasFocus());
    // From the preselection, Down moves column 1 to its second entry, and Up moves column 2 from
    // its third entry to its second, which gives the second recorded call.
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Down));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Tab));
    EXPECT_TRUE(picker->column(1)->hasFocus());
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Up));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Return));
    TestDriver::processEvents();
    ASSERT_EQ(recorder.calls.size(), 2);
    EXPECT_EQ(recorder.calls[1], (QStringList{"每天", "01 时"}));

    struct Dismissal {
        const char* why;
        std::function<bool(ActionSheetPicker*)> act;
    };
    const Dismissal dismissals[] = {
        {"Esc", [](ActionSheetPicker*) { return TestDriver::pressKey(Qt::Key_Escape); }},
        {"取消", [](ActionSheetPicker* p) { return TestDriver::tap(p->cancelButton()); }},
        {"the background", [this](ActionSheetPicker*) { return TestDriver::tapAt(window, QPoint(100, 100)); }},
    };
    // Every dismissal must close the picker and leave the call count at the 2 made earlier.
    for (const Dismissal& d : dismissals) {
        SCOPED_TRACE(d.why);
        picker = show(recorder);
        ASSERT_TRUE(d.act(picker));
        TestDriver::processEvents();
        EXPECT_FALSE(picker);
        EXPECT_EQ(recorder.calls.size(), 2);
    }
}

// A screen reader chooses an entry by selecting it in the column's list
// (its toggle action) and presses "确定": the choice is what the sheet hands over.
TEST_F(ActionSheetPickerTest, ChoiceMadeThroughTheAccessibilityTreeIsHandedOver)
{
    Recorder recorder;
    show(recorder);
    QAccessibleInterface* hours = nullptr;
    QAccessibleInterface* done = nullptr;
    // Finds the hours list by its column name and the done button by its name. A later match
    // overwrites an earlier one.
    for (QAccessibleInterface* i : testsupport::accessibleTree(window)) {
        if (i->role() == QAccessible::List && i->text(QAccessible::Name) == QStringLiteral("时"))
            hours = i;
        if (i->role() == QAccessible::Button && i->text(QAccessible::Name) == QStringLiteral("确定"))
            done = i;
    }
    ASSERT_TRUE(hours);
    ASSERT_TRUE(done);
    QAccessibleInterface* entry = nullptr;
    for (int i = 0; i < hours->childCount(); ++i)
        if (hours->child(i)->text(QAccessible::Name) == QStringLiteral("03 时"))
            entry = hours->child(i);
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->actionInterface());
    // The toggle action selects the entry. Pressing done then hands over the first column's
    // preselected title together with the new hour.
    entry->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    TestDriver::processEvents();
    EXPECT_TRUE(entry->state().selected);
    done->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    TestDriver::processEvents();
    EXPECT_EQ(recorder.calls, (QList<QStringList>{{"前一天", "03 时"}}));
}
