// Cost of the cache archive: writing and reading a notice-list-sized value
// graph through the archive, against writing and reading the same bytes with
// a plain file, so the conversion overhead is visible on its own; and the
// archive's encoding and decoding in memory beside libplist's own write and
// parse of the same bytes, in the same run (the yardstick for both).
#include <benchmark/benchmark.h>

#include "platform/foundation/ApplicationScope.h"
#include "platform/foundation/Archive.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>

using namespace platform;

namespace {

// Builds 5000 maps, one per index i, whose values vary with i so no two entries are identical: id
// is 100000 + i, from_id cycles through 37 departments (i = 37 gives "dept-0" again), newest_time
// steps by 60000 per entry, read_rate is (i % 100) / 100 so i = 150 gives 0.5, is_top holds for
// every 50th entry (100 of the 5000) and media_type runs 0 to 6.
QVariantList noticeGraph()
{
    QVariantList list;
    list.reserve(5000);
    for (int i = 0; i < 5000; ++i) {
        list << QVariantMap{
            {"id", 100000 + i},
            {"from_id", QString("dept-%1").arg(i % 37)},
            {"from_name", QStringLiteral("教务处 第%1科").arg(i % 37)},
            {"title", QStringLiteral("关于 2024 学年第 %1 号通知的安排").arg(i)},
            {"summary", QStringLiteral("请各位同学注意：本周五下午在图书馆报告厅举行讲座，"
                                       "内容包括选课、考试安排与奖学金评定。编号 %1。"
                                       "详情请见附件与学院网站上的公告全文。如有疑问请在工作时间联系"
                                       "学院办公室，电话与邮箱见学院主页的联系方式一栏。")
                            .arg(i)},
            {"pic_url", QString("https://notice.example.edu/images/%1/cover.jpg").arg(i)},
            {"newest_time", qint64(1700000000000LL + i * 60000LL)},
            {"read_rate", (i % 100) / 100.0},
            {"is_top", i % 50 == 0},
            {"media_type", i % 7},
        };
    }
    return list;
}

// Members are initialised in declaration order, and this relies on it: bytes is encoded from
// graph, and both paths are built from dir, so each must stay below what it reads.
struct Fixture {
    QTemporaryDir dir;
    QVariantList graph = noticeGraph();
    // The encoded graph supplies the byte count every benchmark reports as processed, and it is
    // the input for the decode, parse and plain-file cases.
    QByteArray bytes = archivedData(graph);
    QString archivePath = dir.path() + "/chatview_object_1_data";
    QString plainPath = dir.path() + "/plain";
};

Fixture& fixture()
{
    // Built once, on the first call; main calls fixture() before any benchmark runs, so building
    // and encoding the graph is never timed, and the temporary directory lives until exit.
    static Fixture f;
    return f;
}

void BM_ArchiveWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(archiveToFile(f.graph, f.archivePath));
    // Every case reports throughput against the same archive size, so the bytes-per-second figures
    // compare directly even where the work is a file copy or a libplist call.
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

void BM_PlainWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // Opening, writing and closing (when file leaves scope at the end of each iteration) all
        // fall inside the timing, like a whole archiveToFile call.
        QFile file(f.plainPath);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        benchmark::DoNotOptimize(file.write(f.bytes));
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

void BM_ArchiveRead(benchmark::State& state)
{
    Fixture& f = fixture();
    // Writes the file before the loop so this case reads a current archive even when it is run
    // alone through a filter.
    archiveToFile(f.graph, f.archivePath);
    for (auto _ : state) {
        auto v = unarchiveFromFile(f.archivePath);
        // A missing result or a wrong entry count marks the run as failed, so a read that produced
        // nothing is not reported as a fast one.
        if (!v || v->toList().size() != 5000)
            state.SkipWithError("archive did not read back");
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

void BM_PlainRead(benchmark::State& state)
{
    Fixture& f = fixture();
    {
        // The enclosing scope closes the file before the loop, so every timed read sees all the
        // bytes.
        QFile file(f.plainPath);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(f.bytes);
    }
    for (auto _ : state) {
        QFile file(f.plainPath);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

void BM_ArchiveEncode(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(archivedData(f.graph));
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

void BM_ArchiveDecode(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        auto v = unarchiveData(f.bytes);
        if (!v || v->toList().size() != 5000)
            state.SkipWithError("archive did not read back");
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

// libplist's parse of the same bytes into its node tree (and freeing it).
void BM_LibplistParse(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // Reset on each iteration so a failed parse leaves root null and trips the check below,
        // rather than leaving the previous tree in place.
        plist_t root = nullptr;
        plist_from_bin(f.bytes.constData(), uint32_t(f.bytes.size()), &root);
        // Expects the archive bytes to parse as a binary plist whose root array holds the 5000
        // notices.
        if (!root || plist_array_get_size(root) != 5000)
            state.SkipWithError("libplist did not parse the archive");
        // Freeing sits inside the loop, so the time covers both building and tearing down the node
        // tree.
        plist_free(root);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

// libplist's write of that node tree (made once, outside the timing).
void BM_LibplistWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    plist_t root = nullptr;
    // Parsed once here, outside the timing, so only plist_to_bin is measured.
    plist_from_bin(f.bytes.constData(), uint32_t(f.bytes.size()), &root);
    for (auto _ : state) {
        char* out = nullptr;
        uint32_t length = 0;
        plist_to_bin(root, &out, &length);
        // The check compares the output length with the archive size.
        if (!out || length != uint32_t(f.bytes.size()))
            state.SkipWithError("libplist did not write the archive's bytes");
        benchmark::DoNotOptimize(out);
        plist_to_bin_free(out);
    }
    plist_free(root);
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

// Registration order is run order: each archive case is followed by its yardstick, with the
// in-memory pairs first and then the file pairs.
BENCHMARK(BM_ArchiveEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibplistWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibplistParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::ApplicationScope scope;
    // Printing the size forces the fixture to be built here, after the application and scope exist
    // and before any timing starts.
    std::printf("archive of 5000 notices: %lld bytes\n", (long long)fixture().bytes.size());
    benchmark::Initialize(&argc, argv);
    // Any arguments the benchmark library did not consume end the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
