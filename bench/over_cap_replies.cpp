// Replies far over the transport's 4 MB cap (20 and 48 MB, with a declared
// length and chunked without one, and a 22 MB push poll), from a raw endpoint
// on its own thread that makes the body as it writes, so the endpoint holds
// none of it. Each one goes through the app's request manager (or its push
// client) and is refused; the figures are the main thread's longest stretch
// without coming back to its event loop, from the request until the
// connection is closed (goal: under 16 ms, one frame), and the growth of the
// process's peak resident memory over that time (goal: the cap and a little
// more). Each step alternates with the reference: the same reply through a
// bare QNetworkAccessManager, read whole when it finishes, as a client
// without a cap would.
#include "bench/support/StretchMeter.h"
#include "bench/support/ScratchHome.h"
#include "bench/support/SideBySide.h"
#include "platform/foundation/ApplicationScope.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/RequestManager.h"
#include "platform/services/PushClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <functional>

namespace {

// A raw HTTP endpoint: every request gets `bodyBytes` of a JSON text made
// as the connection takes it, with a Content-Length or chunked. It lives on
// its own thread, so its writing never counts against the main thread.
class Endpoint : public QObject {
public:
    std::atomic<qint64> bodyBytes{0};
    std::atomic<bool> chunked{false};
    std::atomic<int> open{0};
    std::atomic<int> closed{0};
    std::atomic<qint64> written{0};
    quint16 port = 0;

    void start()
    {
        m_server = new QTcpServer(this);
        m_server->listen(QHostAddress::LocalHost);
        port = m_server->serverPort();
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection())
                serve(socket);
        });
    }

private:
    void serve(QTcpSocket* socket)
    {
        ++open;
        auto sent = std::make_shared<qint64>(-1);   // -1: the request has not been read
        auto total = std::make_shared<qint64>(0);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, sent, total] {
            if (*sent >= 0 || !socket->readAll().contains("\r\n\r\n"))
                return;
            *total = bodyBytes;
            *sent = 0;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                          + (chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                                     : "Content-Length: " + QByteArray::number(*total) + "\r\n")
                          + "\r\n");
            feed(socket, *sent, *total);
        });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket, sent, total](qint64 bytes) {
            written += bytes;
            feed(socket, *sent, *total);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --open;
            ++closed;
            socket->deleteLater();
        });
    }

    void feed(QTcpSocket* socket, qint64& sent, qint64 total)
    {
        static const QByteArray head = R"({"success":true,"data":[{"title":"t","content":")";
        static const QByteArray tail = R"("}]})";
        static const QByteArray filler(64 * 1024, 'x');
        while (sent >= 0 && sent < total && socket->bytesToWrite() < 256 * 1024) {
            QByteArray piece;
            if (sent == 0)
                piece = head;
            else if (sent < total - tail.size())
                piece = filler.left(int(std::min<qint64>(filler.size(), total - tail.size() - sent)));
            else
                piece = tail;
            sent += piece.size();
            socket->write(chunked ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n" : piece);
            if (sent == total) {
                if (chunked)
                    socket->write("0\r\n\r\n");
                socket->disconnectFromHost();
            }
        }
    }

    QTcpServer* m_server = nullptr;
};

Endpoint* g_endpoint = nullptr;

QString url(const QString& path)
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(g_endpoint->port).arg(path);
}


// Resident memory in MB: now, or the peak since the last reset.
double statusMB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// The peak starts again from what is resident now.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Figures {
    double stretchMs = 0;
    double peakGrowthMB = 0;
    double writtenMB = 0;
};

// Runs `send` (which calls `done` when its request has ended) with the
// meter on, until the request has ended and the endpoint has closed the
// connection it answered.
Figures measure(const std::function<void(std::function<void()> done)>& send)
{
    static StretchMeter meter;
    // Let the previous step's memory go first.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    resetPeak();
    const double before = statusMB("VmRSS:");
    const qint64 writtenBefore = g_endpoint->written;
    const int closedBefore = g_endpoint->closed;
    bool ended = false;
    meter.start();
    send([&ended] { ended = true; });
    QElapsedTimer limit;
    limit.start();
    while (!(ended && g_endpoint->open == 0 && g_endpoint->closed > closedBefore) && limit.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    Figures f;
    f.stretchMs = meter.stop();
    f.peakGrowthMB = statusMB("VmHWM:") - before;
    f.writtenMB = (g_endpoint->written - writtenBefore) / 1e6;
    return f;
}

// The reference: a bare manager, the reply read whole once it finished.
Figures reference()
{
    static QNetworkAccessManager* nam = new QNetworkAccessManager;
    return measure([](std::function<void()> done) {
        QNetworkReply* reply = nam->get(QNetworkRequest(QUrl(url(QStringLiteral("/reference")))));
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
            benchmark::DoNotOptimize(reply->readAll());
            reply->deleteLater();
            done();
        });
    });
}

// One shape: `send` the app's request, alternating with the reference.
void run(benchmark::State& state, qint64 bytes, bool chunked,
         const std::function<void(std::function<void()> done)>& send)
{
    g_endpoint->bodyBytes = bytes;
    g_endpoint->chunked = chunked;
    SideBySide stretch;
    std::vector<double> growth, refGrowth, written, refWritten;
    for (auto _ : state) {
        const Figures app = measure(send);
        state.SetIterationTime(app.stretchMs / 1000);
        stretch.app.push_back(app.stretchMs);
        growth.push_back(app.peakGrowthMB);
        written.push_back(app.writtenMB);
        const Figures ref = reference();
        stretch.ref.push_back(ref.stretchMs);
        refGrowth.push_back(ref.peakGrowthMB);
        refWritten.push_back(ref.writtenMB);
    }
    stretch.report(state);
    state.counters["reply_MB"] = bytes / 1e6;
    state.counters["peak_growth_MB"] = SideBySide::at(growth, 1);
    state.counters["median_peak_growth_MB"] = SideBySide::at(growth, 0.5);
    state.counters["median_read_MB"] = SideBySide::at(written, 0.5);
    state.counters["ref_peak_growth_MB"] = SideBySide::at(refGrowth, 1);
    state.counters["read_MB"] = SideBySide::at(written, 1);
    state.counters["ref_read_MB"] = SideBySide::at(refWritten, 1);
}

void sendThroughTheManager(std::function<void()> done)
{
    platform::RequestManager::sharedManager().GET(
        url(QStringLiteral("/ajax/list")), {},
        [done](const platform::RequestError& error, const QVariant&, bool, const platform::RequestHandle&) {
            if (!error)
                qWarning("an over-cap reply was taken");
            done();
        });
}

void BM_Manager(benchmark::State& state)
{
    run(state, state.range(0) * 1000 * 1000, state.range(1) != 0, sendThroughTheManager);
}
BENCHMARK(BM_Manager)
    ->ArgNames({"MB", "chunked"})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Args({48, 0})
    ->Args({48, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A poll of the push client: it answers with a registration first (once),
// then the poll ends with the connection.
void BM_PushPoll(benchmark::State& state)
{
    using platform::PushClient;
    // Ends with this function: an observer left to the end of the program
    // would go after the notification centre it is registered with.
    QObject owner;
    static bool registered = false;
    run(state, 22 * 1000 * 1000, true, [&owner](std::function<void()> done) {
        if (!registered) {
            // The endpoint's answer is no registration: give the client one.
            PushClient::sharedInstance().setRegistrationID(QStringLiteral("reg-bench"));
            registered = true;
        }
        platform::NotificationCenter::defaultCenter().addObserver(
            &owner, PushClient::NetworkDidReceiveMessagesNotification,
            [](const platform::Notification&) { qWarning("an over-cap poll was delivered"); });
        PushClient::sharedInstance().setupWithOption({}, "key", "channel", false, url(QStringLiteral("/push")));
        // The poll has ended once the endpoint closed its connection; the
        // client waits 3 s before the next, and starts over on the next step.
        done();
    });
    PushClient::sharedInstance().stop();
}
BENCHMARK(BM_PushPoll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    keepAppStateIn(home.path());
    QCoreApplication app(argc, argv);
    platform::ApplicationScope scope;
    QCoreApplication::setApplicationName(QStringLiteral("campus-bench-over-cap-replies"));

    QThread serverThread;
    auto* endpoint = new Endpoint;
    endpoint->moveToThread(&serverThread);
    serverThread.start();
    QMetaObject::invokeMethod(endpoint, [endpoint] { endpoint->start(); }, Qt::BlockingQueuedConnection);
    g_endpoint = endpoint;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    QMetaObject::invokeMethod(endpoint, [endpoint] { delete endpoint; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
