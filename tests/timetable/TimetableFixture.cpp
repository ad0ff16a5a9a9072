/*
 * Helpers and a gtest fixture for timetable screen tests. The free functions build timetable JSON
 * in the server's layout, with dates written as "/Date(ms+0800)/". A pixel test checks for a blue
 * ring down a view's left edge. SetUp pins the app clock to UTC+8, registers the timetable
 * controller and opens a window with a plain root screen. Tests then script or cache a timetable,
 * call openTimetable, wait with waitForFetch, and read the grid through the static readers.
 */
#include "tests/timetable/TimetableFixture.h"

#include "core/AppDelegate.h"
#include "core/GVGlobalConfig.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/testing/TestDriver.h"
#include "timetable/CurriculumDataManager.h"
#include "timetable/CurriculumItemButton.h"
#include "timetable/CurriculumItemView.h"
#include "timetable/CurriculumTitleButton.h"
#include "timetable/CurriculumViewController.h"

#include <QJsonDocument>
#include <QTimeZone>

namespace {

// A do-nothing root screen, so the timetable is pushed on top of an existing controller and has a
// screen below it.
class FirstScreen : public platform::ViewController {
public:
    using platform::ViewController::ViewController;
};

// A fixed offset of 28800 seconds with no daylight rules, shared by serverDate and setLocalNow so
// server dates and the app clock agree.
const QTimeZone kUtc8(8 * 3600);

} // namespace

// Reads one pixel column, one logical pixel inside the view's left edge, and skips 10 pixels at
// the top and bottom. For a view 100 high, rows top+10 to top+88 are read, 79 in all, so at least
// 40 must be blue. A view under about 21 pixels high reads no row and gives false.
bool ringAlongTheLeftEdge(QWidget* window, QWidget* view)
{
    const QImage shot = window->grab().toImage();
    // The grab is in device pixels, so logical coordinates are scaled before each read.
    const qreal scale = shot.devicePixelRatio();
    const QRect edge(view->mapTo(window, QPoint(0, 0)), view->size());
    int blue = 0;
    int looked = 0;
    for (int y = edge.top() + 10; y < edge.bottom() - 10; ++y, ++looked) {
        const QColor c = shot.pixelColor(qRound((edge.left() + 1) * scale), qRound(y * scale));
        // Blue means the blue channel is over 200 and at least 100 above red: (40, 120, 230)
        // counts, light grey (220, 220, 220) does not.
        if (c.blue() > 200 && c.blue() - c.red() > 100)
            ++blue;
    }
    return looked > 0 && blue > looked / 2;
}

// Milliseconds since the epoch of local midnight at UTC+8, which is 16:00 UTC on the day before.
QString serverDate(const QDate& date)
{
    return QStringLiteral("/Date(%1+0800)/").arg(QDateTime(date, QTime(0, 0), kUtc8).toMSecsSinceEpoch());
}

// An undefined id leaves out "Id", and a null room leaves out "Room". The header's default room is
// not null, so passing QString() is the only way to leave out "Room". Every course runs weeks 1 to
// 18, in both odd and even weeks.
QJsonObject course(const QJsonValue& id, const QString& name, int day, int begin, int end, int type,
                   const QString& room)
{
    QJsonObject c{{"Course", name}, {"Teacher", "王老师"}, {"DayOfWeek", day}, {"BeginSection", begin},
                  {"EndSection", end}, {"BeginWeek", 1}, {"EndWeek", 18}, {"IsOddWeek", true},
                  {"IsEvenWeek", true}, {"Type", type}, {"Remark", ""}};
    if (!id.isUndefined())
        c.insert("Id", id);
    if (!room.isNull())
        c.insert("Room", room);
    return c;
}

// Gives weeks × 7 day entries. For example, 2 weeks give 14, with "HowWeek" 1,1,…,2,2 and d = 1 on
// `start`. Each day lists the courses whose "DayOfWeek" equals d, so a course outside 1..7 appears
// on no day.
QJsonObject termTimetable(const QDate& start, int weeks, const QJsonArray& courses)
{
    QJsonArray weekList, days;
    for (int w = 1; w <= weeks; ++w) {
        const QDate monday = start.addDays(7 * (w - 1));
        weekList.append(QJsonObject{{"Week", w}, {"BeginDate", serverDate(monday)},
                                    {"EndDate", serverDate(monday.addDays(6))}});
        for (int d = 1; d <= 7; ++d) {
            const QDate date = monday.addDays(d - 1);
            QJsonArray held;
            for (const QJsonValue& c : courses)
                if (c.toObject().value("DayOfWeek").toInt() == d)
                    held.append(c);
            days.append(QJsonObject{{"HowWeek", w}, {"DayOfWeek", d}, {"Day", date.day()},
                                    {"Month", date.month()}, {"Date", serverDate(date)},
                                    {"DayCourseList", held}});
        }
    }
    return {{"WeekList", weekList}, {"XLInfoList", days}};
}

// The order matters: a failed server start aborts SetUp at the assert, the clock is pinned before
// anything reads the time, and animations are off so pushes finish at once. Hooks and the
// navigation bar are set up before the window opens.
void TimetableTest::SetUp()
{
    ASSERT_TRUE(startStandIns());
    // Wednesday of the stand-in's first week.
    setLocalNow(QDate(2026, 9, 9), 12);
    platform::ViewController::registerClass<CurriculumViewController>(QStringLiteral("CurriculumViewController"));
    platform::Animation::setEnabled(false);
    AppDelegate::installViewControllerHooks();
    AppDelegate::initialNavigationBar();
    openWindow();
    showRoot(new FirstScreen);
}

// The screenshot is taken while the window still exists. Resetting the clock keeps the fixed time
// out of the next test.
void TimetableTest::TearDown()
{
    saveWindowIfTestFailed();
    closeWindow();
    platform::Clock::reset();
}

QString TimetableTest::shot(const QString& name) const
{
    return testsupport::screensDir() + QStringLiteral("/timetable-") + name + QStringLiteral(".png");
}

// Sets the zone as well as the instant, so the app's local wall-clock time is exactly
// date/hour/minute.
void TimetableTest::setLocalNow(const QDate& date, int hour, int minute)
{
    platform::Clock::setTimeZone(kUtc8);
    platform::Clock::setManual(QDateTime(date, QTime(hour, minute), kUtc8).toMSecsSinceEpoch());
}

// The first call hands the timetable to the manager as a fetched one would go. The second passes
// an invalid value, which the manager accepts and which leaves it holding no timetable and no
// owner.
void TimetableTest::cacheTimetable(const QJsonObject& timetable)
{
    CurriculumDataManager::sharedInstance().setCurriculumDataInfo(timetable.toVariantMap());
    CurriculumDataManager::sharedInstance().setCurriculumDataInfo(QVariant());
}

// Only the next GetKbinfo request gets this envelope: Success true, Code 0 and an empty Msg, as
// compact JSON.
void TimetableTest::scriptTimetable(const QJsonValue& returnObj)
{
    standin::ScriptedReply reply;
    reply.kind = standin::ScriptedReply::Kind::RawBody;
    reply.body = QJsonDocument(QJsonObject{{"Success", true}, {"ReturnObj", returnObj}, {"Msg", ""}, {"Code", 0}})
                     .toJson(QJsonDocument::Compact);
    m_servers.scriptNextReplies(kGetKbinfo, {reply});
}

// Returns null if the action is refused, or if the top screen after one event pass is not a
// timetable controller.
CurriculumViewController* TimetableTest::openTimetable()
{
    if (!GVGlobalConfig::startActionWithCmdAction(QStringLiteral("ScheduleQuery"), nav()->topViewController()))
        return nullptr;
    platform::TestDriver::processEvents();
    return qobject_cast<CurriculumViewController*>(nav()->topViewController());
}

bool TimetableTest::waitForFetch(CurriculumViewController* screen)
{
    const QPointer<CurriculumViewController> weak(screen);
    // The weak pointer ends the wait if the screen is destroyed. Otherwise the wait ends when
    // loading has stopped and no busy overlay is left, or after 8000 ms.
    return testsupport::waitUntil([&] { return !weak || (!weak->loading() && busyOverlays(weak) == 0); }, 8000);
}

QStringList TimetableTest::courseTitles(CurriculumViewController* screen)
{
    QStringList titles;
    // Titles come in the order of the controller's button list.
    for (CurriculumItemButton* button : screen->curriculumItemButtonEntry())
        titles << button->currentTitle();
    return titles;
}

// Returns the first button with that title, or null.
CurriculumItemButton* TimetableTest::courseButton(CurriculumViewController* screen, const QString& title)
{
    for (CurriculumItemButton* button : screen->curriculumItemButtonEntry())
        if (button->currentTitle() == title)
            return button;
    return nullptr;
}

QStringList TimetableTest::headerTexts(CurriculumViewController* screen)
{
    QStringList texts;
    // The top and bottom label texts of each header, joined by '/'.
    for (CurriculumItemView* header : screen->topItemViewEntry())
        texts << header->topLabel()->text() + QLatin1Char('/') + header->bottomLabel()->text();
    return texts;
}

QString TimetableTest::titleText(CurriculumViewController* screen)
{
    QWidget* view = screen->navigationItem()->titleView();
    // The cast assumes any title view is a CurriculumTitleButton.
    return view ? static_cast<CurriculumTitleButton*>(view)->currentTitle() : QString();
}

QPoint TimetableTest::windowPoint(QWidget* view, const QPointF& local)
{
    // The local point is rounded to whole pixels before mapping.
    return view->mapTo(view->window(), local.toPoint());
}
