// Cost of signing one request: the campus "cli" value and the notice "sign".
#include "bench/support/ScratchHome.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/ApplicationScope.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// Runs with the user that main stores before any benchmark starts, so each iteration builds the
// cli string in the logged-in case.
void BM_CliForLoggedInUser(benchmark::State& state)
{
    // The timestamp is set once, outside the timed loop, so every iteration signs with the same
    // fixed time and only the string building is measured.
    GVGlobalConfig::setCurrentWdqNetworkTimestamp(5.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(GVGlobalConfig::wdqCLIUrlString(QStringLiteral("/ajax/AjaxSystem/GetStudentSimpleInfo")));
}
BENCHMARK(BM_CliForLoggedInUser)->Unit(benchmark::kMicrosecond);

void BM_NoticeSignature(benchmark::State& state)
{
    // The params and the key list are built once, outside the loop; the list names each param
    // once, in ascending character order ('_' sorts before lowercase letters), and the uid matches
    // the notice_uid stored in main.
    const QVariantMap params{{QStringLiteral("from_id"), QStringLiteral("12")},
                             {QStringLiteral("_page_"), 2},
                             {QStringLiteral("uid"), QStringLiteral("20001")}};
    const QStringList keys{QStringLiteral("_page_"), QStringLiteral("from_id"), QStringLiteral("uid")};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            KXAPIManager::noticeSignature(QStringLiteral("/notice/list"), params, keys, QStringLiteral("0123456789abcdef")));
}
BENCHMARK(BM_NoticeSignature)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The environment is changed before the application and ApplicationScope exist, so anything
    // they read from it already sees the scratch folders; QTemporaryDir removes the folder when
    // main returns.
    QTemporaryDir home;
    keepAppStateIn(home.path());
    QCoreApplication app(argc, argv);
    platform::ApplicationScope scope;
    QCoreApplication::setApplicationName(QStringLiteral("campus-bench-signing"));
    // The user carries both a campus and a notice token, and is stored before
    // benchmark::Initialize, so every benchmark runs signed in.
    UserInfoManager::sharedInstance().setUserWithInfo(QVariantMap{
        {QStringLiteral("uid"), QStringLiteral("10001")}, {QStringLiteral("token"), QStringLiteral("0123456789abcdef")},
        {QStringLiteral("notice_uid"), QStringLiteral("20001")}, {QStringLiteral("notice_token"), QStringLiteral("fedcba9876543210")}});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
