// Switching the timetable to another week of 40 courses from the week
// pop-over, offscreen at 375 x 667: the time from the row choice to the
// next rendered frame of the window, with the list opened before each
// choice as the student opens it (course buttons rebuilt, colours taken,
// grid painted). Goal: under 8 ms. Each switch alternates with the
// reference: 40 coloured, wrapped QLabels on a plain window of 84 slot labels,
// given the next week's texts, colours and places, then rendered.
#include "bench/support/SideBySide.h"
#include "bench/support/WidgetBenchmarks.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"
#include "timetable/CurriculumDataManager.h"
#include "timetable/CurriculumTitleButton.h"
#include "timetable/CurriculumViewController.h"
#include "timetable/KXPopoverViewController.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTimeZone>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kWeeks = 20;
constexpr int kCoursesPerWeek = 40;

QString serverDate(const QDate& date)
{
    return QStringLiteral("/Date(%1+0800)/")
        .arg(QDateTime(date, QTime(0, 0), QTimeZone(8 * 3600)).toMSecsSinceEpoch());
}

// Every week holds 40 two-section courses, with ids that differ from week
// to week so that colours are handed out as the weeks change.
QVariantMap term()
{
    const QDate start(2026, 9, 7);
    QVariantList weeks, days;
    for (int w = 1; w <= kWeeks; ++w) {
        const QDate monday = start.addDays(7 * (w - 1));
        weeks.append(QVariantMap{{"Week", w}, {"BeginDate", serverDate(monday)},
                                 {"EndDate", serverDate(monday.addDays(6))}});
        for (int d = 1; d <= 7; ++d) {
            QVariantList courses;
            for (int slot = 0; slot < 6; ++slot) {
                const int index = (d - 1) * 6 + slot;
                if (index >= kCoursesPerWeek)
                    break;
                courses.append(QVariantMap{{"Id", w * 100 + index},
                                           {"Course", QStringLiteral("课程%1").arg(index)},
                                           {"Room", QStringLiteral("教%1-%2").arg(d).arg(100 + slot)},
                                           {"BeginSection", slot * 2 + 1},
                                           {"EndSection", slot * 2 + 2},
                                           {"Type", 1}});
            }
            const QDate date = monday.addDays(d - 1);
            days.append(QVariantMap{{"HowWeek", w}, {"DayOfWeek", d}, {"Day", date.day()},
                                    {"Month", date.month()}, {"Date", serverDate(date)},
                                    {"DayCourseList", courses}});
        }
    }
    return {{"WeekList", weeks}, {"XLInfoList", days}};
}

struct Reference {
    QWidget window;
    QList<QLabel*> courses;
    const QVariantList days = term().value("XLInfoList").toList();

    Reference()
    {
        window.resize(platform::Window::defaultSize());
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(0xc9, 0xf5, 0xff));
        window.setPalette(palette);
        for (int t = 0; t < 7 * 12; ++t) {
            auto* slot = new QLabel(&window);
            slot->setFrameShape(QFrame::Box);
            slot->setGeometry(24 + (t % 7) * 50, 32 + (t / 7) * 45, 50, 45);
        }
        for (int i = 0; i < kCoursesPerWeek; ++i) {
            auto* label = new QLabel(&window);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            label->setAutoFillBackground(true);
            courses << label;
        }
        window.show();
    }

    void showWeek(int week)
    {
        static const QColor colours[] = {QColor(0xf2, 0xbe, 0x56), QColor(0xeb, 0x83, 0x85), QColor(0x61, 0xc0, 0xa7),
                                         QColor(0x6e, 0x99, 0xea), QColor(0x15, 0xb3, 0xef)};
        int i = 0;
        for (int d = 0; d < 7; ++d) {
            const QVariantMap day = days.value(week * 7 + d).toMap();
            for (const QVariant& c : day.value("DayCourseList").toList()) {
                const QVariantMap course = c.toMap();
                QLabel* label = courses.value(i++);
                if (!label)
                    return;
                label->setText(course.value("Course").toString() + QLatin1Char('@') + course.value("Room").toString());
                QPalette palette = label->palette();
                palette.setColor(QPalette::Window, colours[(week + i) % 5]);
                palette.setColor(QPalette::WindowText, Qt::white);
                label->setPalette(palette);
                const int begin = course.value("BeginSection").toInt();
                const int end = course.value("EndSection").toInt();
                label->setGeometry(24 + d * 50 + 1, 32 + (begin - 1) * 45 + 1, 48, (end - begin + 1) * 45 - 2);
            }
        }
    }
};

void BM_WeekSwitch(benchmark::State& state)
{
    platform::Clock::setTimeZone(QTimeZone(8 * 3600));
    platform::Clock::setManual(QDateTime(QDate(2026, 9, 9), QTime(12, 0), QTimeZone(8 * 3600)).toMSecsSinceEpoch());
    platform::Animation::setEnabled(false);
    platform::Window window;
    window.makeKeyAndVisible();
    auto* screen = new CurriculumViewController;
    auto* nav = new platform::NavigationController(new platform::ViewController);
    window.setRootViewController(nav);
    nav->pushViewController(screen, false);
    platform::TestDriver::processEvents();
    CurriculumDataManager::sharedInstance().setCurriculumDataInfo(term());
    // No server here: the fetch fails at once, and its overlay and toast
    // would lie over the grid; only the grid is measured.
    platform::TestDriver::waitUntil([&] { return !screen->loading(); }, 10000);
    for (platform::ProgressHUD* hud : platform::ProgressHUD::allHUDsForView(screen->view()))
        hud->hide(false);
    for (platform::ProgressHUD* hud : platform::ProgressHUD::allHUDsForView(nullptr))
        hud->hide(false);
    platform::TestDriver::processEvents();

    KXPopoverViewController* popover = screen->popoverVc();
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> steps, switchMs;
    Reference ref;
    SideBySide times;
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % kWeeks;
        // The student opens the list first (not timed), as in the app.
        state.PauseTiming();
        emit screen->titleBtn()->touchUpInside();
        platform::TestDriver::processEvents();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        popover->didSelectRowAtIndexPath(popover->tableView(), platform::IndexPath(0, row));
        switchMs.push_back(t.nsecsElapsed() / 1e6);
        QPainter p(&frame);
        window.render(&p);
        p.end();
        const double ms = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        steps.push_back(ms);
        times.app.push_back(ms);
        state.PauseTiming();
        times.ref.push_back(SideBySide::timeMs([&] {
            ref.showWeek(row);
            QPainter p(&frame);
            ref.window.render(&p);
        }));
        state.ResumeTiming();
        if (screen->curriculumItemButtonEntry().size() != kCoursesPerWeek)
            state.SkipWithError("the week does not show its 40 courses");
    }
    // Which step was slowest tells a cold first switch from a stall later on.
    const auto worst = std::max_element(steps.begin(), steps.end());
    if (worst != steps.end())
        state.counters["worst_step"] = double(worst - steps.begin());
    std::sort(steps.begin(), steps.end());
    if (!steps.empty()) {
        state.counters["median_ms"] = steps[steps.size() / 2];
        state.counters["worst_ms"] = steps.back();
        // The rebuild alone, before painting.
        std::sort(switchMs.begin(), switchMs.end());
        state.counters["rebuild_median_ms"] = switchMs[switchMs.size() / 2];
    }
    times.report(state);
    platform::Clock::reset();
}
BENCHMARK(BM_WeekSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
