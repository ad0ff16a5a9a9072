#include "platform/foundation/Clock.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/timetable/TimetableFixture.h"
#include "timetable/CurriculumItemButton.h"
#include "timetable/CurriculumTitleButton.h"
#include "timetable/CurriculumViewController.h"
#include "timetable/KXPopoverViewController.h"

#include <QApplication>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <QImage>
#include <QTimeZone>

using platform::TestDriver;

namespace {

QColor colourOf(const platform::Image& image)
{
    return image.pixmap().toImage().pixelColor(0, 0);
}

QColor colourOf(CurriculumItemButton* button, platform::Button::State state = platform::Button::Normal)
{
    return colourOf(button->backgroundImage(state));
}

// Close enough for a colour that went through a translucent pixel.
::testing::AssertionResult sameRgb(const QColor& actual, const char* hex, int delta = 0)
{
    QColor want(QString::fromLatin1(hex));
    want.setRgb(qBound(0, want.red() + delta, 255), qBound(0, want.green() + delta, 255),
                qBound(0, want.blue() + delta, 255));
    if (qAbs(actual.red() - want.red()) <= 1 && qAbs(actual.green() - want.green()) <= 1
        && qAbs(actual.blue() - want.blue()) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.name().toStdString() << " is not " << want.name().toStdString();
}

} // namespace

// The current week by the real instant in the device's calendar at UTC+8:
// the marked title and the pop-over entry.
TEST_F(TimetableTest, CurrentWeekByTheRealInstant)
{
    ASSERT_TRUE(loginDemoStudent());
    struct Case {
        QDate date;
        int hour;
        int week;   // 0-based
        const char* why;
    };
    const Case cases[] = {
        {QDate(2026, 9, 9), 12, 0, "inside week 1"},
        {QDate(2026, 9, 13), 10, 0, "last day of week 1 in the morning"},
        // Moving now forward by the zone and reading it in the zone again
        // would make this Monday of week 2.
        {QDate(2026, 9, 13), 17, 0, "last day of week 1 after 16:00"},
        {QDate(2026, 9, 14), 0, 1, "first minute of week 2"},
        {QDate(2026, 6, 1), 12, 0, "no week is current"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        setLocalNow(c.date, c.hour);
        CurriculumViewController* screen = openTimetable();
        ASSERT_TRUE(waitForFetch(screen));
        const QString marked = QStringLiteral("第%1周(本周)").arg(c.week + 1);
        EXPECT_EQ(titleText(screen), marked);
        EXPECT_EQ(screen->popoverVc()->selected(), c.week);
        EXPECT_EQ(screen->popoverVc()->entries().value(c.week), marked);
        EXPECT_EQ(screen->popoverVc()->entries().filter("(本周)").size(), 1);
        nav()->popViewControllerAnimated(false);
        TestDriver::processEvents();
    }

    // A device in another zone marks the university's week: Sunday 18:00 at
    // UTC+8 is 10:00 on the same Sunday in UTC, when week 2 already begins
    // on that UTC day (its Monday midnight at UTC+8 is Sunday 16:00 UTC).
    platform::Clock::setTimeZone(QTimeZone::utc());
    platform::Clock::setManual(QDateTime(QDate(2026, 9, 13), QTime(10, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    {
        CurriculumViewController* screen = openTimetable();
        ASSERT_TRUE(waitForFetch(screen));
        EXPECT_EQ(titleText(screen), "第1周(本周)");
        nav()->popViewControllerAnimated(false);
        TestDriver::processEvents();
    }

    // Overlapping weeks: the later one in the list wins.
    setLocalNow(QDate(2026, 9, 9), 12);
    QJsonObject overlapping = termTimetable(QDate(2026, 9, 7), 3);
    QJsonArray weeks = overlapping["WeekList"].toArray();
    QJsonObject second = weeks[1].toObject();
    second["BeginDate"] = serverDate(QDate(2026, 9, 8));
    weeks[1] = second;
    overlapping["WeekList"] = weeks;
    scriptTimetable(overlapping);
    CurriculumViewController* screen = openTimetable();
    ASSERT_TRUE(waitForFetch(screen));
    EXPECT_EQ(titleText(screen), "第1周(本周)");   // the cached answer chose first
    nav()->popViewControllerAnimated(false);
    TestDriver::processEvents();
    screen = openTimetable();   // opens on the overlapping timetable, now cached
    EXPECT_EQ(titleText(screen), "第2周(本周)");
    EXPECT_EQ(screen->popoverVc()->entries().mid(0, 2), (QStringList{"第1周", "第2周(本周)"}));
}

// Where courses go and what the grid shows, one timetable of cases.
TEST_F(TimetableTest, GridPlacesCoursesAndLabels)
{
    ASSERT_TRUE(loginDemoStudent());
    // Week 1 runs from Monday 28 September over 1 October (a Thursday).
    setLocalNow(QDate(2026, 9, 29), 12);
    QJsonArray courses{course(1, "英语", 2, 3, 4), course(2, "政治", 3, 1, 2, 1, QString())};
    for (int i = 3; i <= 10; ++i)
        courses.append(course(i, QStringLiteral("课%1").arg(i), 7, i, i));
    scriptTimetable(termTimetable(QDate(2026, 9, 28), 2, courses));
    CurriculumViewController* screen = openTimetable();
    ASSERT_TRUE(waitForFetch(screen));

    const double w = (screen->view()->width() - 24) / 7.0;
    CurriculumItemButton* english = courseButton(screen, "英语@教1-101");
    ASSERT_TRUE(english);
    const QRect column = english->parentWidget()->geometry();
    EXPECT_NEAR(column.x(), w, 1);
    EXPECT_NEAR(column.width(), w, 1);
    EXPECT_EQ(column.y(), 90);
    EXPECT_EQ(column.height(), 90);
    EXPECT_EQ(english->geometry(), QRect(1, 1, column.width() - 2, 88));

    EXPECT_TRUE(courseButton(screen, "政治@"));   // no room
    EXPECT_EQ(screen->topLeftLabel()->text(), "9月");
    EXPECT_EQ(headerTexts(screen), (QStringList{"28/周一", "29/周二", "30/周三", "10月/周四", "2/周五", "3/周六",
                                                "4/周日"}));

    // Colours in drawing order from #7abdb0; the tenth wraps; pressed is
    // 25 darker in each channel.
    const QList<CurriculumItemButton*> drawn = screen->curriculumItemButtonEntry();
    ASSERT_EQ(drawn.size(), 10);
    EXPECT_TRUE(sameRgb(colourOf(drawn[0]), "#7abdb0"));
    EXPECT_TRUE(sameRgb(colourOf(drawn[1]), "#5ec9f7"));
    EXPECT_TRUE(sameRgb(colourOf(drawn[8]), "#f2be56"));
    EXPECT_TRUE(sameRgb(colourOf(drawn[9]), "#7abdb0"));
    EXPECT_TRUE(sameRgb(colourOf(drawn[0], platform::Button::Highlighted), "#7abdb0", -25));
    EXPECT_EQ(colourOf(drawn[0]).alphaF() > 0.85 && colourOf(drawn[0]).alphaF() < 0.95, true);

    // Colours stay with the "Id" across weeks and new answers, whatever the order.
    QJsonArray reordered;
    for (int i = courses.size() - 1; i >= 0; --i)
        reordered.append(courses[i]);
    scriptTimetable(termTimetable(QDate(2026, 9, 28), 2, reordered));
    screen->bindingSuccess();
    ASSERT_TRUE(waitForFetch(screen));
    EXPECT_TRUE(sameRgb(colourOf(courseButton(screen, "英语@教1-101")), "#7abdb0"));
    EXPECT_TRUE(sameRgb(colourOf(courseButton(screen, "政治@")), "#5ec9f7"));
    screen->refreshViewsAtWeek(2);
    EXPECT_TRUE(sameRgb(colourOf(courseButton(screen, "英语@教1-101")), "#7abdb0"));
    EXPECT_EQ(screen->topLeftLabel()->text(), "10月");
}

// A course that Tab reaches shows the keyboard's ring, as a free slot does:
// the course's own drawing must not leave it out.
TEST_F(TimetableTest, ACourseWithTheKeysShowsItsRing)
{
    ASSERT_TRUE(loginDemoStudent());
    setLocalNow(QDate(2026, 9, 29), 12);
    scriptTimetable(termTimetable(QDate(2026, 9, 28), 2, QJsonArray{course(1, "英语", 2, 3, 4)}));
    CurriculumViewController* screen = openTimetable();
    ASSERT_TRUE(waitForFetch(screen));
    CurriculumItemButton* english = courseButton(screen, "英语@教1-101");
    ASSERT_TRUE(english);
    EXPECT_FALSE(ringAlongTheLeftEdge(window(), english));
    for (int i = 0; i < 100 && !english->hasFocus(); ++i)
        ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Tab));
    ASSERT_TRUE(english->hasFocus());
    EXPECT_TRUE(ringAlongTheLeftEdge(window(), english));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Tab));
    EXPECT_FALSE(ringAlongTheLeftEdge(window(), english)) << "the ring leaves with the keys";
}

// The arrow sits 100 pt right for a marked title longer than four
// characters and 57 pt for a plain one.
TEST_F(TimetableTest, TitleArrowInsets)
{
    ASSERT_TRUE(loginDemoStudent());
    // Week 10 current: the list opens on it and shows week 12.
    setLocalNow(QDate(2026, 11, 11), 12);
    CurriculumViewController* screen = openTimetable();
    ASSERT_TRUE(waitForFetch(screen));
    EXPECT_EQ(titleText(screen), "第10周(本周)");
    EXPECT_EQ(screen->titleBtn()->arrowInsets(), QMarginsF(100, 0, -100, 0));
    ASSERT_TRUE(TestDriver::tap(screen->titleBtn()));
    ASSERT_TRUE(TestDriver::tapText("第12周", screen->popoverVc()->view()));
    EXPECT_EQ(titleText(screen), "第12周");
    EXPECT_EQ(screen->titleBtn()->arrowInsets(), QMarginsF(57, 0, -57, 0));
    EXPECT_EQ(screen->titleBtn()->titleInsets(), QMarginsF(-20, 0, 20, 0));
    nav()->popViewControllerAnimated(false);

    setLocalNow(QDate(2026, 11, 25), 12);
    screen = openTimetable();
    EXPECT_EQ(titleText(screen), "第12周(本周)");
    EXPECT_EQ(screen->titleBtn()->arrowInsets(), QMarginsF(100, 0, -100, 0));
}

// A full week at both phone sizes and with the pop-over open, for the eye.
TEST_F(TimetableTest, Screenshots)
{
    ASSERT_TRUE(loginDemoStudent());
    CurriculumViewController* screen = openTimetable();
    ASSERT_TRUE(waitForFetch(screen));
    ASSERT_TRUE(TestDriver::render(window(), shot("375x667")));
    ASSERT_TRUE(TestDriver::tap(screen->titleBtn()));
    ASSERT_TRUE(TestDriver::render(window(), shot("popover")));

    m_window.reset();
    TestDriver::processEvents();
    m_window = std::make_unique<platform::Window>(QSize(320, 568));
    m_window->makeKeyAndVisible();
    m_nav = new platform::NavigationController(new platform::ViewController);
    m_window->setRootViewController(m_nav);
    TestDriver::processEvents();
    screen = openTimetable();
    ASSERT_TRUE(screen);
    TestDriver::processEvents();
    EXPECT_NEAR(courseButton(screen, "大学英语@教2-203")->parentWidget()->width(), (320 - 24) / 7.0, 1);
    ASSERT_TRUE(TestDriver::render(window(), shot("320x568")));
}

// Esc closes the open week list and only it: the timetable stays, the week
// stays, the keys are back on the week title, and the next Esc goes back.
TEST_F(TimetableTest, EscClosesTheWeekListBeforeGoingBack)
{
    ASSERT_TRUE(loginDemoStudent());
    setLocalNow(QDate(2026, 11, 11), 12);
    CurriculumViewController* screen = openTimetable();
    ASSERT_TRUE(waitForFetch(screen));
    const int depth = int(nav()->viewControllers().size());
    const QString week = titleText(screen);
    ASSERT_TRUE(TestDriver::tap(screen->titleBtn()));
    QWidget* list = screen->popoverVc()->view();
    ASSERT_TRUE(list->isVisible());
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Down));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Escape));
    TestDriver::processEvents();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(nav()->topViewController(), screen);
    EXPECT_EQ(titleText(screen), week) << "Esc chose nothing";
    EXPECT_EQ(QApplication::focusWidget(), screen->titleBtn()) << "the keys went back to the week title";

    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Escape));
    ASSERT_TRUE(testsupport::waitUntil([&] { return int(nav()->viewControllers().size()) == depth - 1; }, 4000));
}

// Tab reads the timetable as a student does: the bar first (back, the week
// title, 设置), then the grid row by row, a course where it begins, a free
// slot where it lies, and the "+" offered on a slot right after that slot.
TEST_F(TimetableTest, TabFollowsReadingOrder)
{
    ASSERT_TRUE(loginDemoStudent());
    setLocalNow(QDate(2026, 11, 11), 12);
    CurriculumViewController* screen = openTimetable();
    ASSERT_TRUE(waitForFetch(screen));
    const QList<platform::Button*> cells = screen->curriculumItemBgButtonEntry();
    QHash<QWidget*, double> place;   // position in reading order; the bar is -1
    QSet<int> covered;
    for (CurriculumItemButton* course : screen->curriculumItemButtonEntry()) {
        const QVariantMap info = course->dataInfo();
        const int day = info.value("DayOfWeek").toInt() - 1;
        const int begin = info.value("BeginSection").toInt();
        place[course] = (begin - 1) * 7 + day;
        for (int row = begin; row <= info.value("EndSection").toInt(); ++row)
            covered.insert((row - 1) * 7 + day);
    }
    ASSERT_FALSE(covered.isEmpty());
    int offered = -1;
    for (int t = 0; t < cells.size(); ++t) {
        if (covered.contains(t))
            continue;
        place[cells[t]] = t;
        if (offered < 0 && t > 20)
            offered = t;
    }
    testsupport::advanceClock(2.0);
    ASSERT_TRUE(TestDriver::tap(cells[offered]));
    ASSERT_TRUE(screen->curriculumItemAddButton()->isVisible());
    place[screen->curriculumItemAddButton()] = offered + 0.5;

    // One round of Tab, from the first stop of the bar on.
    QList<QWidget*> round;
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Tab));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        if (round.contains(focus))
            break;
        round << focus;
    }
    QWidget* bar = nav()->navigationBar();
    const auto inBar = [&](QWidget* w) { return bar->isAncestorOf(w); };
    for (int i = 0; i < round.size() && !(inBar(round.first()) && !inBar(round.last())); ++i)
        round.append(round.takeFirst());
    QList<double> read;
    for (QWidget* w : std::as_const(round))
        read << (inBar(w) ? -1.0 : place.value(w, -2.0));
    QList<double> expected = place.values();
    std::sort(expected.begin(), expected.end());
    const int barStops = int(std::count(read.begin(), read.end(), -1.0));
    EXPECT_GE(barStops, 2);
    EXPECT_TRUE(round.indexOf(screen->titleBtn()) >= 0 && round.indexOf(screen->titleBtn()) < barStops);
    EXPECT_EQ(read.mid(barStops), expected) << "the grid in reading order, every stop once, nothing else";
}
