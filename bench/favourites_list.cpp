// The favourites list coming on screen with 1,000 stored favourites, offscreen:
// the "collect" file read, the records made, the table reloaded and laid out.
// Goal: one frame at 60 Hz (16 ms), as median and worst appearance; the file
// read and the making of the records are reported beside it.
#include "bench/support/ScratchHome.h"
#include "bench/support/WidgetBenchmarks.h"
#include "core/KXDataCacheManager.h"
#include "core/UserInfoManager.h"
#include "notices/UserCollectTableViewController.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/scrolling/TableView.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace {

// The number of stored favourites, written once before the benchmark runs.
constexpr int kFavourites = 1000;

// Builds favourite i in the stored shape. Even i are articles with title, text and article id;
// every fourth has an image link and the rest a null image. Odd i are plain notices, and those
// divisible by three (3, 9, 15, …) carry a schedule action.
QVariantMap storedItem(int i)
{
    const bool article = i % 2 == 0;
    const QVariantMap text =
        article ? QVariantMap{{"title", QStringLiteral("关于第%1号通知的安排").arg(i)},
                              {"msg_text", QStringLiteral("请同学们按时查看第%1号通知，注意相关时间节点。").arg(i)},
                              {"msg_img", i % 4 == 0 ? QVariant(QStringLiteral("http://127.0.0.1:9/p%1.png").arg(i))
                                                     : QVariant::fromValue(nullptr)},
                              {"article_iden", QStringLiteral("A%1").arg(i)}}
                : QVariantMap{{"text", QStringLiteral("教务处通知第%1号：请按时完成选课确认。").arg(i)},
                              {"action", i % 3 == 0 ? QVariant(QVariantMap{{"type", 1},
                                                                           {"value", "ScheduleQuery"},
                                                                           {"label", "查看课表"}})
                                                    : QVariant::fromValue(nullptr)}};
    // Ids start at 100000 and creation times step 60 s apart. Office names cycle over 40, and the
    // notice type is 2 for an article and 1 otherwise.
    return {{"id", 100000 + i},
            {"createtime", 1764550800LL + i * 60},
            {"notice", QVariantMap{{"state", 0},
                                   {"type", article ? 2 : 1},
                                   {"from_info", QVariantMap{{"name", QStringLiteral("学院第%1办公室").arg(i % 40)},
                                                             {"icon", QVariant::fromValue(nullptr)}}},
                                   {"mulit_text", text}}}};
}

void BM_FavouritesListAppears(benchmark::State& state)
{
    // A logged-in user is set before the favourites file is saved and before the list is made.
    UserInfoManager::sharedInstance().setUserWithInfo(QVariantMap{
        {"uid", "10001"}, {"token", "t"}, {"notice_uid", "20001"}, {"notice_token", "nt"}, {"notice_mid", "1"}});
    QVariantList items;
    for (int i = 0; i < kFavourites; ++i)
        items << storedItem(i);
    // The file is written once; each iteration only reads it.
    KXDataCacheManager::saveCollectEntrys(items);
    platform::Window window;
    auto* list = new UserCollectTableViewController;
    window.setRootViewController(new platform::NavigationController(list));
    window.makeKeyAndVisible();
    // Lets the list's first appearance finish before any timing starts.
    QCoreApplication::processEvents();
    std::vector<double> ms, readMs, recordsMs;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QVariantList stored = KXDataCacheManager::collectEntrys();
        readMs.push_back(timer.nsecsElapsed() / 1e6);
        const auto records = UserCollectTableViewController::dataEntry2MessageEntry(stored);
        // The clock runs on from the read, so subtracting readMs leaves the time for making the
        // records alone.
        recordsMs.push_back(timer.nsecsElapsed() / 1e6 - readMs.back());
        // The reload is given the stored items, not the records made above.
        list->reloadEntries(stored);
        list->tableView()->layoutIfNeeded();
        // The records were made once more above, for their own figure.
        const double elapsed = timer.nsecsElapsed() / 1e6 - recordsMs.back();
        state.SetIterationTime(elapsed / 1000);
        ms.push_back(elapsed);
        // Work queued by the reload runs here, after the figure is taken.
        QCoreApplication::processEvents();
    }
    // Each list is sorted on its own, so the three medians need not come from the same iteration.
    std::sort(ms.begin(), ms.end());
    std::sort(readMs.begin(), readMs.end());
    std::sort(recordsMs.begin(), recordsMs.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["worst_ms"] = ms.back();
        state.counters["file_read_median_ms"] = readMs[readMs.size() / 2];
        state.counters["records_median_ms"] = recordsMs[recordsMs.size() / 2];
        // rows records how many rows the table ended with.
        state.counters["rows"] = list->tableView()->numberOfRowsInSection(0);
    }
}
BENCHMARK(BM_FavouritesListAppears)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

int main(int argc, char** argv)
{
    // A private data folder for the favourites file and the login record.
    QTemporaryDir home;
    keepAppStateIn(home.path());
    return runWidgetBenchmarks(argc, argv);
}
