// Start-up timing of the app binary, as whole processes: cold start to the
// first frame of the launch screen beside the one-label reference window
// (alternating, with the peak memory of each), and (with a stored login) the
// 4.0 s root switch to the first frame of the tab shell. On a real X server
// (--x11, DISPLAY set) it also takes the app's resident memory after a tour
// of the four tabs, clicked by xdotool, beside the reference's.
// Usage: bench_app_start <path to campus-app> [runs] [--x11]; run it through
// bench/app_start.sh or bench/app_start_x11.sh, which give it a private D-Bus
// session and keyring so the stored login survives between processes.
#include "bench/support/ScratchHome.h"
#include "core/KXAPIManager.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Values.h"
#include "server/StandInServers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

struct Run {
    double wallMs = -1;
    double innerMs = -1;   // the app's own figure (since-switch for the shell)
    double peakMb = -1;
    double firstFrameMs = -1;   // from the start of the process to its first frame
};

// The platform the app and the reference run on: offscreen, or the X server
// in DISPLAY.
QString g_platform = QStringLiteral("offscreen");

QProcessEnvironment childEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), g_platform);
    return env;
}

// Runs a program to its end under /usr/bin/time (when there), for its peak
// resident memory; the same wrapper for app and reference.
Run runProgram(const QString& program, const QStringList& args)
{
    QTemporaryDir scratch;
    const QString timeFile = scratch.filePath(QStringLiteral("time"));
    const bool timed = QFileInfo::exists(QStringLiteral("/usr/bin/time"));
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setProcessEnvironment(childEnvironment());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    const qint64 startClockMs = QDeadlineTimer::current().deadline();
    if (timed)
        process.start(QStringLiteral("/usr/bin/time"),
                      QStringList{QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), timeFile, program}
                          + args);
    else
        process.start(program, args);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);   // bounded
    loop.exec();   // the in-process servers answer meanwhile
    Run run;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A process that could not start (no display) is no run.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_app_start: %s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        return run;
    }
    run.wallMs = timer.nsecsElapsed() / 1e6;
    QFile time(timeFile);
    if (timed && time.open(QIODevice::ReadOnly))
        run.peakMb = QString::fromLatin1(time.readAll()).trimmed().section(QLatin1Char('\n'), -1).toDouble() / 1024;
    // The app's own figure: since-switch for the shell, else since start.
    const QString err = QString::fromUtf8(process.readAllStandardError());
    static const QRegularExpression launch(QStringLiteral("first-frame launch ms=(\\d+)"));
    static const QRegularExpression shell(QStringLiteral("since-switch-ms=(\\d+)"));
    auto m = shell.match(err);
    if (!m.hasMatch())
        m = launch.match(err);
    if (m.hasMatch())
        run.innerMs = m.captured(1).toDouble();
    // Both programs give the monotonic clock at their first frame.
    static const QRegularExpression clock(QStringLiteral("first-frame.* clock-ms=(\\d+)"));
    if (const auto c = clock.match(err); c.hasMatch())
        run.firstFrameMs = c.captured(1).toDouble() - startClockMs;
    return run;
}

Run runApp(const QString& app, const QString& target)
{
    return runProgram(app, {QStringLiteral("--quit-after-first-frame=") + target});
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString xdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

double residentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression rss(QStringLiteral("VmRSS:\\s*(\\d+) kB"));
    const auto m = rss.match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024 : -1;
}

// The app with the stored login on the X server: past the 4.0 s launch
// screen, each tab clicked in turn (the last back to the first), then its
// resident memory.
double residentAfterTabTour(const QString& app)
{
    QProcess process;
    process.setProcessEnvironment(childEnvironment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(app);
    if (!process.waitForStarted())
        return -1;
    const QString pid = QString::number(process.processId());
    QString window;
    for (int i = 0; i < 100 && window.isEmpty() && process.state() == QProcess::Running; ++i) {
        window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid})
                     .section(QLatin1Char('\n'), 0, 0);
        if (window.isEmpty())
            wait(100);
    }
    double mb = -1;
    if (!window.isEmpty()) {
        wait(5000);
        const QSize size(375, 667);
        const int y = size.height() - 49 / 2;
        for (int tab : {1, 2, 3, 0}) {
            const int x = size.width() * (2 * tab + 1) / 8;
            xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                     QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
            wait(1500);
        }
        mb = residentMb(process.processId());
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    return mb;
}

double median(QList<double> v)
{
    v.removeIf([](double x) { return x < 0; });   // failed runs
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/campus-bench-XXXXXX"));
    keepAppStateIn(home.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A GUI application: the stand-in servers run here draw their pictures.
    QGuiApplication core(argc, argv);
    // The same names as the app, so both see one data folder and credential entry.
    QCoreApplication::setOrganizationName(QStringLiteral("campus"));
    QCoreApplication::setApplicationName(QStringLiteral("campus-app"));
    QStringList args = QCoreApplication::arguments();
    const bool x11 = args.removeAll(QStringLiteral("--x11")) > 0;
    if (x11)
        g_platform = QStringLiteral("xcb");
    const QString app = args.value(1, QStringLiteral("build/campus-app"));
    const int runs = qMax(1, args.value(2, QStringLiteral("7")).toInt());
    const QString reference = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_first_frame_label");

    standin::StandInServers servers;
    if (!servers.start()) {
        std::fprintf(stderr, "bench_app_start: servers did not start\n");
        return 1;
    }
    auto list = platform::readPlistFile(platform::Bundle::pathForResource(QStringLiteral("KXAppMainConfig"),
                                                                          QStringLiteral("plist")));
    QVariantMap config = list ? list->toMap() : QVariantMap();
    QVariantMap hosts = config.value(QStringLiteral("KX_App_Main_Host")).toMap();
    hosts.insert(QStringLiteral("KX_App_Main_Host_Test"),
                 QVariantMap{{QStringLiteral("KX_App_Main_Host_1"), servers.campusBaseUrl()},
                             {QStringLiteral("KX_App_Main_Host_2"), servers.noticeBaseUrl()}});
    config.insert(QStringLiteral("KX_App_Main_Host"), hosts);
    config.insert(QStringLiteral("KX_App_Main_Is_Publish"), false);
    const QString configPath = home.filePath(QStringLiteral("KXAppMainConfig.plist"));
    platform::writePlistFile(configPath, config, platform::PlistFormat::Xml);
    qputenv("CAMPUS_CONFIG", configPath.toUtf8());

    QList<double> launchWall, launchInner, launchPeak, launchFrame, refWall, refPeak, refFrame, shellWall, shellInner,
        tourRss;
    // One unmeasured run each: files into the page cache, the data folder made.
    runApp(app, QStringLiteral("launch"));
    runProgram(reference, {});
    for (int i = 0; i < runs; ++i) {
        const Run r = runApp(app, QStringLiteral("launch"));
        launchWall.append(r.wallMs);
        launchInner.append(r.innerMs);
        launchPeak.append(r.peakMb);
        launchFrame.append(r.firstFrameMs);
        const Run ref = runProgram(reference, {});
        refWall.append(ref.wallMs);
        refPeak.append(ref.peakMb);
        refFrame.append(ref.firstFrameMs);
    }

    // A stored login, so that the switch puts up the tab shell.
    bool done = false;
    KXAPIManager::apiUserLonginWithLoginName(
        standin::StandInServers::demoLoginName(), standin::StandInServers::demoPassword(),
        [&](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            if (!error && platform::boolValue(reply.toMap().value(QStringLiteral("Success"))))
                UserInfoManager::sharedInstance().setUserWithInfo(reply.toMap().value(QStringLiteral("ReturnObj")));
            done = true;
        });
    QElapsedTimer wait;
    wait.start();
    // The app launched next reads the tokens from the keyring: let them land first.
    while ((!done || !platform::CredentialStore::isIdle()) && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (UserInfoManager::sharedInstance().isUserLoginning()) {
        for (int i = 0; i < runs; ++i) {
            const Run r = runApp(app, QStringLiteral("shell"));
            if (r.wallMs >= 0) {
                shellWall.append(r.wallMs - 4000.0);
                shellInner.append(r.innerMs);
            }
        }
        if (x11)
            for (int i = 0; i < runs; ++i)
                tourRss.append(residentAfterTabTour(app));
    }

    std::printf("platform: %s; runs: %d each, app and reference alternating (medians)\n", qPrintable(g_platform),
                runs);
    std::printf("launch: cold start to first launch-screen frame, whole process: median %.1f ms "
                "(in-process %.1f ms), peak memory %.1f MB\n", median(launchWall), median(launchInner),
                median(launchPeak));
    std::printf("reference: one-label window to its first frame: median %.1f ms, peak memory %.1f MB\n",
                median(refWall), median(refPeak));
    std::printf("ratio app / reference: start %.2f, peak memory %.2f\n", median(launchWall) / median(refWall),
                median(launchPeak) / median(refPeak));
    // The whole process above includes each one's exit; this is what a
    // student waits for.
    std::printf("first frame from the process's start: app median %.1f ms, reference %.1f ms, ratio %.2f\n",
                median(launchFrame), median(refFrame), median(launchFrame) / median(refFrame));
    if (shellWall.isEmpty())
        std::printf("shell: skipped (the stored login did not persist: no credential store)\n");
    else
        std::printf("shell: 4.0 s switch to first tab-shell frame: whole process minus 4.0 s: median %.1f ms "
                    "(in-process since switch %.1f ms)\n", median(shellWall), median(shellInner));
    if (!tourRss.isEmpty())
        std::printf("resident after logging in and a tour of the four tabs: median %.1f MB "
                    "(%.2f x the reference's peak)\n", median(tourRss), median(tourRss) / median(refPeak));
    return 0;
}
