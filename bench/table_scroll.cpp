// Scrolling a table of 10,000 two-line rows of varying heights, offscreen:
// the time to the first rendered frame, and the time of each scroll step of
// one screen height including rendering the table; each step alternates with
// the reference, a QListView of the same rows and heights.
#include "bench/support/SideBySide.h"
#include "bench/support/WidgetBenchmarks.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/scrolling/TableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace platform;

namespace {

// Row heights of 56 to 92 over 10,000 rows give content many times taller than one 375 x 667
// screen.
constexpr int kRows = 10000;
constexpr int kWidth = 375;
constexpr int kHeight = 667;

// One object is both data source and delegate, feeding the table its rows and their heights; cells
// are reused through the "Message" identifier and made only when none is free.
class Messages : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfRowsInSection(TableView*, int) override { return kRows; }
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& ip) override
    {
        TableViewCell* cell = table->dequeueReusableCell("Message");
        if (!cell)
            cell = new TableViewCell(TableViewCellStyle::Subtitle, "Message");
        cell->textLabel()->setText(QStringLiteral("教务处 notice %1").arg(ip.row));
        cell->detailTextLabel()->setText(
            QStringLiteral("第%1条通知：请同学们按时完成选课，逾期系统将关闭。").arg(ip.row));
        return cell;
    }
    double heightForRowAtIndexPath(TableView*, const IndexPath& ip) override
    {
        // Since 37 leaves 1 when divided by 4, the height cycles with row % 4 through 56, 68, 80
        // and 92: row 5 gives 185 % 4 = 1, so 68.
        return 56 + (ip.row * 37 % 4) * 12;
    }
};

// The same rows, two lines each, with the same heights.
struct Reference {
    QStandardItemModel model;
    QListView view;
    Reference()
    {
        for (int row = 0; row < kRows; ++row) {
            auto* item = new QStandardItem(QStringLiteral("教务处 notice %1\n第%1条通知：请同学们按时完成选课，逾期系统将关闭。").arg(row));
            // Same formula as heightForRowAtIndexPath, so both lists have the same total height.
            item->setSizeHint(QSize(kWidth, 56 + (row * 37 % 4) * 12));
            model.appendRow(item);
        }
        // Per-pixel scrolling lets the scroll bar value be set in pixels, like the table's content
        // offset.
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.setUniformItemSizes(false);
        view.setModel(&model);
        view.resize(kWidth, kHeight);
        view.show();
    }
};

void renderOnce(TableView& table, QImage& frame)
{
    QPainter p(&frame);
    table.render(&p);
}

// Each iteration builds a new table and times construction through the first rendered image, so
// creating the first screenful of cells counts; live_cells reports how many cells that frame kept.
void BM_FirstFrame(benchmark::State& state)
{
    Messages messages;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        TableView table;
        table.setDataSource(&messages);
        table.setDelegate(&messages);
        table.resize(kWidth, kHeight);
        table.show();
        QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        renderOnce(table, frame);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["live_cells"] = table.liveCellCount();
    }
}
BENCHMARK(BM_FirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ScrollStep(benchmark::State& state)
{
    Messages messages;
    TableView table;
    table.setDataSource(&messages);
    table.setDelegate(&messages);
    table.resize(kWidth, kHeight);
    table.show();
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    renderOnce(table, frame);
    // The largest offset that still fills a screen; steps past it wrap back to the top.
    const double end = table.contentSize().height() - kHeight;
    Reference ref;
    {
        // The reference is rendered once before the loop, so its first layout is not counted in
        // its first step.
        QPainter p(&frame);
        ref.view.render(&p);
    }
    QScrollBar* bar = ref.view.verticalScrollBar();
    SideBySide times;
    std::vector<double> steps;
    int maxLive = 0;
    double y = 0;
    int refY = 0;
    for (auto _ : state) {
        // Each step moves one screen height; the table and the list wrap separately because their
        // scroll ranges are measured differently.
        y += kHeight;
        if (y > end)
            y = 0;
        refY += kHeight;
        if (refY > bar->maximum())
            refY = 0;
        QElapsedTimer t;
        t.start();
        // Only the app's step sets the iteration time; the reference's time goes into SideBySide
        // alone.
        table.setContentOffset({0, y});
        renderOnce(table, frame);
        const double ms = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        steps.push_back(ms);
        maxLive = std::max(maxLive, table.liveCellCount());
        times.app.push_back(ms);
        times.ref.push_back(SideBySide::timeMs([&] {
            bar->setValue(refY);
            QPainter p(&frame);
            ref.view.render(&p);
        }));
    }
    times.report(state);
    // Which step was slowest tells a cold first step from a stall later on.
    const auto worst = std::max_element(steps.begin(), steps.end());
    if (worst != steps.end())
        state.counters["worst_step"] = double(worst - steps.begin());
    std::sort(steps.begin(), steps.end());
    if (!steps.empty()) {
        // Indices into the sorted steps: with 1200 iterations, p99 is steps[1188].
        state.counters["median_ms"] = steps[steps.size() / 2];
        state.counters["p99_ms"] = steps[steps.size() * 99 / 100];
        state.counters["worst_ms"] = steps.back();
        state.counters["steps"] = double(steps.size());
    }
    // The most cells alive at once over all steps, which shows whether cells are reused as rows
    // scroll away.
    state.counters["live_cells"] = maxLive;
}
// Enough steps to scroll through the whole table a little over once.
BENCHMARK(BM_ScrollStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1200);

}

int main(int argc, char** argv)
{
    // No setUp is needed, since each benchmark builds its own table and data source.
    return runWidgetBenchmarks(argc, argv);
}
