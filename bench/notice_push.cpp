// One push message applied to a notice tab of 1,000 groups, offscreen: the
// group found, moved below the pinned ones and counted, the table reloaded and
// laid out, the three badges set, the whole list handed to the "chatlist"
// cache writer and the window's next frame painted, which is what a student
// waits for. The time the main thread spends is the figure that counts
// (goal: one frame at 120 Hz, 8 ms), as median and worst message; the time
// until the list is on disk (written on the writer's thread) is reported
// beside it. A second benchmark runs the whole push handler (with the
// notification to conversations and the sound request), a third one poll of
// many messages. Each pushed message alternates with the reference: a
// QListView over a QStandardItemModel of the same 1,000 rows, the row moved
// below the pinned ones, its text set, the view laid out and painted.
#include "bench/support/SideBySide.h"
#include "bench/support/ScratchHome.h"
#include "core/KXDataCacheManager.h"
#include "core/UserInfoManager.h"
#include "notices/ChatListCacheWriter.h"
#include "notices/ChatListViewController.h"
#include "platform/foundation/ApplicationScope.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/PushClient.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/scrolling/TableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

constexpr int kGroups = 1000;
constexpr int kPinned = 3;
constexpr qint64 kStart = 1765000000000LL;

QVariantList groups()
{
    QVariantList list;
    list.reserve(kGroups);
    for (int i = 0; i < kGroups; ++i)
        list << QVariantMap{{"from_id", QString::number(1000 + i)},
                            {"from_info", QVariantMap{{"name", QStringLiteral("学院第%1办公室").arg(i)},
                                                      {"icon", QVariant::fromValue(nullptr)},
                                                      {"type", 10 + i % 3}}},
                            {"text", QStringLiteral("关于第%1号通知的安排，请同学们按时查看。").arg(i)},
                            {"newest_time", kStart - i * 60000LL},
                            {"unread_count", i % 7},
                            {"is_top", i < kPinned},
                            {"cli_cache", false}};
    return list;
}

// The tab of a logged-in student, on screen, showing the cached 1,000 groups.
struct Tab {
    platform::Window window;
    QPointer<ChatListViewController> list;
    qint64 time = kStart;
    std::mt19937 random{7};

    Tab()
    {
        UserInfoManager::sharedInstance().setUserWithInfo(QVariantMap{
            {"uid", "10001"}, {"token", "t"}, {"notice_uid", "20001"}, {"notice_token", "nt"}, {"notice_mid", "1"}});
        KXDataCacheManager::saveCurrentUserChatListCacheWithData(groups());
        list = new ChatListViewController;
        window.setRootViewController(new platform::NavigationController(list));
        window.makeKeyAndVisible();
        QCoreApplication::processEvents();
    }

    QVariantMap nextMessage()
    {
        const int index = std::uniform_int_distribution<int>(0, kGroups - 1)(random);
        return {{"title", "t"},
                {"content", QStringLiteral("新通知 %1").arg(time)},
                {"extras", QVariantMap{{"from_id", QString::number(1000 + index)}, {"newest_time", ++time}}}};
    }
};

// Paints the widget's frame, as the window system would show it next.
void paintFrame(QWidget& widget)
{
    static QImage frame;
    if (frame.size() != widget.size())
        frame = QImage(widget.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&frame);
    widget.render(&p);
}

Tab& tab()
{
    static Tab t;
    return t;
}

// The reference list, with the rows found by id as the app finds its groups.
struct Reference {
    QStandardItemModel model;
    QListView view;
    QHash<QString, QStandardItem*> byId;

    Reference()
    {
        for (const QVariant& g : groups()) {
            const QVariantMap group = g.toMap();
            auto* item = new QStandardItem(group.value("from_info").toMap().value("name").toString()
                                           + QLatin1Char('\n') + group.value("text").toString());
            byId.insert(group.value("from_id").toString(), item);
            model.appendRow(item);
        }
        view.resize(platform::Window::defaultSize());
        // The notice rows are all of one height, as the view is told here.
        view.setUniformItemSizes(true);
        view.setModel(&model);
        view.show();
        view.doItemsLayout();
    }

    void apply(const QVariantMap& message)
    {
        const QVariantMap extras = message.value("extras").toMap();
        QStandardItem* item = byId.value(extras.value("from_id").toString());
        if (!item)
            return;
        const int row = item->row();
        if (row >= kPinned) {
            const QList<QStandardItem*> taken = model.takeRow(row);
            model.insertRow(kPinned, taken);
        }
        item->setText(item->text().section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n')
                      + message.value("content").toString());
        view.doItemsLayout();
        paintFrame(view);
    }
};

Reference& reference()
{
    static Reference r;
    return r;
}

void report(benchmark::State& state, std::vector<double>& ms, std::vector<double>& saved)
{
    // Which message was slowest tells a cold first one from a stall later on.
    const auto worst = std::max_element(ms.begin(), ms.end());
    if (worst != ms.end())
        state.counters["worst_at"] = double(worst - ms.begin());
    std::sort(ms.begin(), ms.end());
    std::sort(saved.begin(), saved.end());
    if (ms.empty() || saved.empty())
        return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["worst_ms"] = ms.back();
    state.counters["saved_median_ms"] = saved[saved.size() / 2];
    state.counters["saved_worst_ms"] = saved.back();
    state.counters["groups"] = tab().list->dataSource()->count();
}

// Until the writer has put the list on disk; then deferred work (deletions,
// repaints) runs, all outside the main-thread figure.
double waitUntilSaved(const QElapsedTimer& sinceMessage)
{
    while (!ChatListCacheWriter::isIdle())
        QThread::usleep(200);
    const double ms = sinceMessage.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    return ms;
}

void BM_ApplyPushMessage(benchmark::State& state)
{
    Tab& t = tab();
    Reference& ref = reference();
    std::vector<double> ms;
    std::vector<double> saved;
    SideBySide times;
    for (auto _ : state) {
        const QVariantMap message = t.nextMessage();
        QElapsedTimer timer;
        timer.start();
        t.list->dataSourceAddMessage(message);
        t.list->tableView()->layoutIfNeeded();
        paintFrame(t.window);
        const double elapsed = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(elapsed / 1000);
        ms.push_back(elapsed);
        saved.push_back(waitUntilSaved(timer));
        times.app.push_back(elapsed);
        times.ref.push_back(SideBySide::timeMs([&] { ref.apply(message); }));
    }
    report(state, ms, saved);
    times.report(state);
}
BENCHMARK(BM_ApplyPushMessage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_PushMessageHandler(benchmark::State& state)
{
    Tab& t = tab();
    std::vector<double> ms;
    std::vector<double> saved;
    for (auto _ : state) {
        const QVariantMap message = t.nextMessage();
        QElapsedTimer timer;
        timer.start();
        platform::NotificationCenter::defaultCenter().postNotificationName(
            platform::PushClient::NetworkDidReceiveMessageNotification, QVariant(), message);
        t.list->tableView()->layoutIfNeeded();
        paintFrame(t.window);
        const double elapsed = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(elapsed / 1000);
        ms.push_back(elapsed);
        saved.push_back(waitUntilSaved(timer));
    }
    report(state, ms, saved);
}
BENCHMARK(BM_PushMessageHandler)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

// One poll of the push client carrying many messages (10,000; 200,000 as a
// hostile server sent): the longest time the main thread is away from the
// event loop while they go in (goal: a click answered within 100 ms), and
// the time until all of them are in.
void BM_PollOfManyMessages(benchmark::State& state)
{
    Tab& t = tab();
    const int count = int(state.range(0));
    for (auto _ : state) {
        QVariantList poll;
        poll.reserve(count);
        for (int i = 0; i < count; ++i)
            poll << t.nextMessage();
        int seen = 0;
        QObject counter;
        platform::NotificationCenter::defaultCenter().addObserver(
            &counter, QStringLiteral("kChatViewNetworkDidReceiveMessageNotification"),
            [&](const platform::Notification&) { ++seen; });
        QElapsedTimer all;
        all.start();
        QElapsedTimer turn;
        turn.start();
        platform::NotificationCenter::defaultCenter().postNotificationName(
            platform::PushClient::NetworkDidReceiveMessagesNotification, QVariant(), {{"messages", poll}});
        double worst = turn.nsecsElapsed() / 1e6;
        while (seen < count) {
            turn.restart();
            QCoreApplication::processEvents();
            worst = std::max(worst, turn.nsecsElapsed() / 1e6);
        }
        const double total = all.nsecsElapsed() / 1e6;
        state.SetIterationTime(total / 1000);
        state.counters["longest_stall_ms"] = worst;
        state.counters["all_in_ms"] = total;
        waitUntilSaved(all);
    }
}
BENCHMARK(BM_PollOfManyMessages)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(10000)->Arg(200000)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // A private data folder: the cache and the login record go there.
    QTemporaryDir home;
    keepAppStateIn(home.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Servers that refuse at once: the tab's own fetch fails and changes nothing.
    QFile config(home.filePath("KXAppMainConfig.plist"));
    if (config.open(QIODevice::WriteOnly))
        config.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                     "<key>KX_App_Main_Is_Publish</key><false/><key>KX_App_Main_Host</key><dict>"
                     "<key>KX_App_Main_Host_Test</key><dict>"
                     "<key>KX_App_Main_Host_1</key><string>http://127.0.0.1:9</string>"
                     "<key>KX_App_Main_Host_2</key><string>http://127.0.0.1:9</string>"
                     "</dict></dict></dict></plist>");
    config.close();
    qputenv("CAMPUS_CONFIG", config.fileName().toUtf8());
    QApplication app(argc, argv);
    platform::ApplicationScope scope;
    QCoreApplication::setApplicationName("campus-bench-notice-push");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
