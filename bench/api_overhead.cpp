// 1,000 sequential signed requests to the stand-in on loopback through
// KXAPIManager, against the same requests sent through a bare
// QNetworkAccessManager (same path, same form body, no signing per request,
// no JSON parsing, no reply hook).
#include "bench/support/StandInLogin.h"
#include "bench/support/ScratchHome.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/ApplicationScope.h"
#include "server/StandInServers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

constexpr int kRequests = 1000;
const QString kPath = QStringLiteral("/ajax/AjaxSystem/GetStudentSimpleInfo");
standin::StandInServers* g_servers = nullptr;

double median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : double(values[values.size() / 2]);
}

bool viaKXAPIManager()
{
    QEventLoop loop;
    bool ok = false;
    KXAPIManager::apiGetStudentSimpleInfoCompletionHandler(
        [&](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            ok = !error && reply.toMap().value(QStringLiteral("Success")).toBool();
            loop.quit();
        });
    loop.exec();
    return ok;
}

bool viaBareManager(QNetworkAccessManager& nam, const QNetworkRequest& request, const QByteArray& body)
{
    QEventLoop loop;
    QNetworkReply* reply = nam.post(request, body);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->error() == QNetworkReply::NoError && reply->readAll().contains("\"Success\":true");
    reply->deleteLater();
    return ok;
}

void BM_SignedRequests(benchmark::State& state)
{
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(g_servers->campusBaseUrl() + kPath));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray body = "cli=" + QUrl::toPercentEncoding(GVGlobalConfig::wdqCLIUrlString(kPath));

    for (int i = 0; i < 50; ++i) {   // warm both connections up
        viaKXAPIManager();
        viaBareManager(nam, request, body);
    }
    double kxMs = 0, bareMs = 0;
    int failures = 0;
    std::vector<qint64> kx, bare;
    for (auto _ : state) {
        // Interleaved, so that load changes on the machine hit both alike.
        kx.clear();
        bare.clear();
        QElapsedTimer timer;
        for (int i = 0; i < kRequests; ++i) {
            timer.start();
            failures += viaKXAPIManager() ? 0 : 1;
            kx.push_back(timer.nsecsElapsed());
            timer.start();
            failures += viaBareManager(nam, request, body) ? 0 : 1;
            bare.push_back(timer.nsecsElapsed());
        }
        kxMs = std::accumulate(kx.begin(), kx.end(), qint64(0)) / 1e6;
        bareMs = std::accumulate(bare.begin(), bare.end(), qint64(0)) / 1e6;
        state.SetIterationTime((kxMs + bareMs) / 1000.0);
    }
    // The median is the figure to compare on a busy machine; the totals follow it
    // only when nothing else competes for the CPU.
    const double kxMedianUs = median(kx) / 1e3;
    const double bareMedianUs = median(bare) / 1e3;
    state.counters["kx_total_ms"] = kxMs;
    state.counters["bare_total_ms"] = bareMs;
    state.counters["total_ratio"] = kxMs / bareMs;
    state.counters["kx_median_us"] = kxMedianUs;
    state.counters["bare_median_us"] = bareMedianUs;
    state.counters["median_ratio"] = kxMedianUs / bareMedianUs;
    state.counters["failures"] = failures;
}
BENCHMARK(BM_SignedRequests)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    keepAppStateIn(home.path());
    // A GUI application (offscreen): the stand-in servers run here draw their pictures.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    platform::ApplicationScope scope;
    QCoreApplication::setApplicationName(QStringLiteral("campus-bench-api"));

    standin::StandInServers servers;
    if (!servers.start())
        return 1;
    servers.setClockOffsetSeconds(5);   // a real server clock is never exactly ours
    g_servers = &servers;
    if (!loginToStandIns(servers, home.path()))
        return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
