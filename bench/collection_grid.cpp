// A reorderable grid of 300 numbered items, offscreen: the layout pass, a
// scroll step of one screen height including rendering, and one frame of a
// drag that auto-scrolls (a pointer move, a display-link step and the
// render). Input goes through the test driver on the manual clock. The
// layout pass and the scroll step alternate with the reference: a
// QScrollArea holding a grid layout of 300 labels.
#include "bench/support/SideBySide.h"
#include "bench/support/WidgetBenchmarks.h"
#include "campus/RQReorderableCollectionViewFlowLayout.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/testing/TestDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace platform;

namespace {

// Three columns of 300 items make 100 rows, far taller than one screen, which leaves room for
// scrolling and auto-scroll.
constexpr int kItems = 300;

class Cell : public CollectionViewCell {
public:
    Cell()
    {
        label = new Label(contentView());
        label->setTextAlignment(Qt::AlignHCenter);
    }
    // Sets the label to the content view's full rect on each layout pass, so the label follows any
    // resize of the cell.
    void layoutSubviews() override { label->setGeometry(contentView()->rect()); }
    Label* label;
};

// Serves as both data source and delegate; items holds the display text in its current order, "1"
// to "300" at the start.
class Grid : public RQReorderableCollectionViewDataSource, public RQReorderableCollectionViewDelegateFlowLayout {
public:
    Grid()
    {
        for (int i = 1; i <= kItems; ++i)
            items << QString::number(i);
    }
    int numberOfItemsInSection(CollectionView*, int) override { return int(items.size()); }
    CollectionViewCell* cellForItemAtIndexPath(CollectionView* cv, const IndexPath& ip) override
    {
        // The cast holds because Screen registers Cell under this identifier before it sets the
        // data source.
        auto* cell = static_cast<Cell*>(cv->dequeueReusableCellWithReuseIdentifier("Cell", ip));
        cell->label->setText(items[ip.row]);
        return cell;
    }
    void itemAtIndexPathWillMoveToIndexPath(CollectionView*, const IndexPath& from, const IndexPath& to) override
    {
        // Moving the string in the model as the drag passes other items makes later
        // cellForItemAtIndexPath calls show the numbers in their dragged order.
        items.move(from.row, to.row);
    }
    QStringList items;
};

// A phone window showing the grid.
struct Screen {
    // Declared before window, so it is destroyed after the window and the collection view inside
    // it.
    Grid grid;
    Window window;
    CollectionView* cv;
    RQReorderableCollectionViewFlowLayout* layout;
    QImage frame;

    Screen() : frame(Window::defaultSize(), QImage::Format_ARGB32_Premultiplied)
    {
        layout = new RQReorderableCollectionViewFlowLayout;
        // Three items per row with no spacing; for a width of 375, third is 125 and each item is
        // 125 × 85.
        const float third = float(window.width()) / 3.0f;
        layout->setItemSize(QSizeF(third, third * 170.0f / 250.0f));
        layout->setMinimumLineSpacing(0);
        layout->setMinimumInteritemSpacing(0);
        cv = new CollectionView(layout, &window);
        cv->setBackgroundColor(Qt::white);
        cv->registerClass<Cell>("Cell");
        cv->setDataSource(&grid);
        cv->setDelegate(&grid);
        cv->setGeometry(window.rect());
        cv->show();
        window.makeKeyAndVisible();
        // Events and a forced layout run here, so the cells exist before the first measured step.
        TestDriver::processEvents();
        cv->layoutIfNeeded();
    }
    void render()
    {
        QPainter p(&frame);
        window.render(&p);
    }
};

// The reference: the same 300 numbers as labels in a grid, in a scroll area.
struct Reference {
    QScrollArea area;
    QWidget* content;
    QGridLayout* grid;
    QImage frame;

    Reference() : frame(Window::defaultSize(), QImage::Format_ARGB32_Premultiplied)
    {
        area.resize(Window::defaultSize());
        content = new QWidget;
        content->setAutoFillBackground(true);
        grid = new QGridLayout(content);
        grid->setSpacing(0);
        grid->setContentsMargins(0, 0, 0, 0);
        // Integer maths: a width of 375 gives labels of 125 × 85, the same as the collection
        // view's items; label i sits at row i / 3, column i % 3, so i = 4 (text "5") is row 1,
        // column 1.
        const int third = area.width() / 3;
        for (int i = 0; i < kItems; ++i) {
            auto* label = new QLabel(QString::number(i + 1));
            label->setAlignment(Qt::AlignCenter);
            label->setFixedSize(third, third * 170 / 250);
            grid->addWidget(label, i / 3, i % 3);
        }
        area.setWidget(content);
        area.setWidgetResizable(true);
        // No frame, so the viewport covers the whole area, just as the collection view covers the
        // window.
        area.setFrameShape(QFrame::NoFrame);
        area.show();
        TestDriver::processEvents();
    }
    void render()
    {
        QPainter p(&frame);
        area.render(&p);
    }
};

// Takes the times by value and sorts that copy; with 1500 samples the median is ms[750], p99 is
// ms[1485] and worst is the last entry; an empty list sets no counters.
void report(benchmark::State& state, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["worst_ms"] = ms.back();
}

void BM_LayoutPass(benchmark::State& state)
{
    Screen screen;
    Reference ref;
    SideBySide times;
    for (auto _ : state)
        times.step(
            state,
            [&] {
                // Invalidating first makes layoutIfNeeded do a full recompute on each step instead
                // of returning early; the reference does the same with invalidate and activate.
                screen.layout->invalidateLayout();
                screen.cv->layoutIfNeeded();
            },
            [&] {
                ref.grid->invalidate();
                ref.grid->activate();
            });
    times.report(state);
}
BENCHMARK(BM_LayoutPass)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_ScrollStep(benchmark::State& state)
{
    Screen screen;
    // Rendering once before the loop keeps the first-paint cost out of the first timed step.
    screen.render();
    const double height = screen.cv->viewport()->height();
    const double end = screen.cv->contentSize().height() - height;
    Reference ref;
    ref.render();
    QScrollBar* bar = ref.area.verticalScrollBar();
    const int refHeight = ref.area.viewport()->height();
    SideBySide times;
    double y = 0;
    int refY = 0;
    for (auto _ : state) {
        // Advances one viewport height and wraps to the top once it passes the last full offset:
        // with content 8500 high and a viewport of 700, end is 7800 and y runs 700, 1400, … 7700,
        // then 0.
        y += height;
        if (y > end)
            y = 0;
        refY += refHeight;
        if (refY > bar->maximum())
            refY = 0;
        times.step(
            state,
            [&] {
                screen.cv->setContentOffset({0, y});
                screen.render();
            },
            [&] {
                bar->setValue(refY);
                ref.render();
            });
    }
    times.report(state);
    state.counters["live_views"] = screen.cv->liveViewCount();
}
BENCHMARK(BM_ScrollStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_DragFrame(benchmark::State& state)
{
    // With the manual clock, the drag's timing depends only on the Clock::advance calls, not on
    // real time.
    Clock::setManual(1'000'000);
    Screen screen;
    const QRect view = screen.window.rect();
    // Pick up the first item and rest near the bottom edge.
    QPoint pointer(view.width() / 6, 40);
    // The press lands at the centre of the first column, 40 pixels from the top.
    TestDriver::mousePress(&screen.window, pointer);
    // Advancing the clock between press and move lets the press age on the manual clock before the
    // pointer goes toward the bottom edge.
    Clock::advance(500);
    pointer = QPoint(view.width() / 2, view.bottom() - 20);
    TestDriver::mouseMove(&screen.window, pointer);
    screen.render();
    std::vector<double> ms;
    int wiggle = 1;
    double scrolled = 0;
    // Counts didScroll signals, so the scroll_frames counter shows how many steps actually
    // scrolled.
    QObject::connect(screen.cv, &ScrollView::didScroll, screen.cv, [&] { ++scrolled; });
    for (auto _ : state) {
        // Turn round at either end of the content.
        const double offset = screen.cv->contentOffset().y();
        // At the bottom of the content with the pointer low, the pointer jumps near the top edge
        // so auto-scroll reverses; at the top with the pointer high, it goes back near the bottom.
        if (offset >= screen.cv->maximumContentOffset().y() && pointer.y() > view.center().y())
            pointer.setY(view.top() + 20);
        else if (offset <= 0 && pointer.y() < view.center().y())
            pointer.setY(view.bottom() - 20);
        // The x offset flips between +1 and -1, so each move lands on a different point from the
        // one before it.
        wiggle = -wiggle;
        QElapsedTimer t;
        t.start();
        TestDriver::mouseMove(&screen.window, pointer + QPoint(wiggle, 0));
        // Advances 17 on the manual clock (1000 / 60 rounds down to 16, plus 1), just over one
        // interval of a 60-per-second display.
        Clock::advance(1000 / 60 + 1);
        screen.render();
        ms.push_back(t.nsecsElapsed() / 1e6);
        // SetIterationTime takes seconds, so the milliseconds are divided by 1000.
        state.SetIterationTime(ms.back() / 1000);
    }
    // Is 1 if the layout still holds a selected item at the end, meaning the drag was not dropped
    // during the run.
    state.counters["dragging"] = screen.layout->selectedItemIndexPath().isValid();
    state.counters["scroll_frames"] = scrolled;
    // The release comes only after the counters are read, so the counters describe the drag while
    // it is held.
    TestDriver::mouseRelease(&screen.window, pointer);
    report(state, ms);
    // Restores the clock so later benchmarks do not run on the manual clock.
    Clock::reset();
}
BENCHMARK(BM_DragFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1500);

}

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
