#include "platform/ui/controls/Button.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/timetable/TimetableFixture.h"
#include "timetable/CurriculumItemButton.h"
#include "timetable/CurriculumTitleButton.h"
#include "timetable/CurriculumViewController.h"
#include "timetable/KXPopoverViewController.h"

#include <QImage>

using platform::TestDriver;

namespace {

QRgb rgbOf(CurriculumItemButton* button)
{
    return button->backgroundImage(platform::Button::Normal).pixmap().toImage().pixel(0, 0);
}

QJsonObject withDays(QJsonObject timetable, const std::function<void(QJsonArray&)>& change)
{
    QJsonArray days = timetable["XLInfoList"].toArray();
    change(days);
    timetable["XLInfoList"] = days;
    return timetable;
}

} // namespace

// Odd timetables never crash and never show something untrue.
TEST_F(TimetableTest, OddShapesShowWhatTheyCan)
{
    ASSERT_TRUE(loginDemoStudent());
    const QDate start(2026, 9, 7);
    const QJsonArray monday{course(1, "周一课", 1, 1, 2)};

    // Without weeks: no title, no courses, nothing to add to.
    QJsonObject noWeeks = termTimetable(start, 2, monday);
    noWeeks["WeekList"] = QJsonArray{};
    scriptTimetable(noWeeks);
    CurriculumViewController* screen = openTimetable();
    ASSERT_TRUE(waitForFetch(screen));
    EXPECT_EQ(titleText(screen), "");
    EXPECT_TRUE(courseTitles(screen).isEmpty());
    EXPECT_EQ(headerTexts(screen).first(), "/");

    // The weeks come back: the title and the grid with them.
    scriptTimetable(termTimetable(start, 20, monday));
    screen->bindingSuccess();
    ASSERT_TRUE(waitForFetch(screen));
    EXPECT_EQ(titleText(screen), "第1周(本周)");
    EXPECT_EQ(courseTitles(screen), QStringList{"周一课@教1-101"});

    // A remembered week beyond a shorter list falls back to the first.
    ASSERT_TRUE(TestDriver::tap(screen->titleBtn()));
    ASSERT_TRUE(TestDriver::tapText("第6周", screen->popoverVc()->view()));
    ASSERT_EQ(screen->popoverVc()->selected(), 5);
    scriptTimetable(termTimetable(start, 3, monday));
    screen->bindingSuccess();
    ASSERT_TRUE(waitForFetch(screen));
    EXPECT_EQ(screen->popoverVc()->selected(), 0);
    EXPECT_EQ(titleText(screen), "第1周(本周)");
    EXPECT_EQ(courseTitles(screen), QStringList{"周一课@教1-101"});

    // An eighth day in week 1 has no column; week 2 lacks its Sunday.
    scriptTimetable(withDays(termTimetable(start, 2, monday), [](QJsonArray& days) {
        days.insert(7, QJsonObject{{"HowWeek", 1}, {"DayOfWeek", 1}, {"Day", 14}, {"Month", 9},
                                   {"Date", serverDate(QDate(2026, 9, 14))},
                                   {"DayCourseList", QJsonArray{course(9, "多余课", 1, 5, 6)}}});
        days.removeAt(14);   // week 2, Sunday (after the insert)
    }));
    screen->bindingSuccess();
    ASSERT_TRUE(waitForFetch(screen));
    EXPECT_EQ(headerTexts(screen).last(), "13/周日");
    EXPECT_EQ(courseTitles(screen), QStringList{"周一课@教1-101"});

    ASSERT_TRUE(TestDriver::tap(screen->titleBtn()));
    ASSERT_TRUE(TestDriver::tapText("第2周", screen->popoverVc()->view()));
    EXPECT_EQ(headerTexts(screen).mid(5), (QStringList{"19/周六", "/"}));
    // "+" on the column without a day opens nothing.
    platform::Button* sunday = screen->curriculumItemBgButtonEntry().at(6);
    ASSERT_TRUE(TestDriver::tap(sunday));
    ASSERT_TRUE(TestDriver::tap(screen->curriculumItemAddButton()));
    TestDriver::processEvents();
    EXPECT_EQ(nav()->topViewController(), screen);

    // Sections outside the grid, or ending before they begin, are not drawn;
    // courses without "Id" are coloured by name.
    const QJsonArray odd{course(1, "正常", 1, 1, 2),       course(2, "零节", 1, 0, 1),
                         course(3, "十三节", 2, 11, 13),   course(4, "倒序", 3, 5, 3),
                         course(QJsonValue::Undefined, "无号", 4, 1, 2),
                         course(QJsonValue::Undefined, "无号", 5, 1, 2), course(QJsonValue::Null, "空号", 6, 1, 2)};
    scriptTimetable(termTimetable(start, 2, odd));
    screen->bindingSuccess();
    ASSERT_TRUE(waitForFetch(screen));
    TestDriver::tap(screen->titleBtn());
    TestDriver::tapText("第1周", screen->popoverVc()->view());
    EXPECT_EQ(courseTitles(screen), (QStringList{"正常@教1-101", "无号@教1-101", "无号@教1-101", "空号@教1-101"}));
    const QList<CurriculumItemButton*> drawn = screen->curriculumItemButtonEntry();
    EXPECT_EQ(rgbOf(drawn[1]), rgbOf(drawn[2]));
    EXPECT_NE(rgbOf(drawn[1]), rgbOf(drawn[3]));
    EXPECT_NE(rgbOf(drawn[0]), rgbOf(drawn[1]));
}
