// Start-up timing of the app binary, as whole processes on the offscreen
// platform: cold start to the first frame of the launch screen, and (with a
// stored login) the 4.0 s root switch to the first frame of the tab shell.
// Usage: bench_app_start <path to campus-app> [runs]; run it through
// bench/app_start.sh, which gives it a private D-Bus session and keyring so
// the stored login survives between processes.
#include "core/KXAPIManager.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Values.h"
#include "server/StandInServers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

struct Run {
    double wallMs = -1;
    double innerMs = -1;   // the app's own figure (since-switch for the shell)
};

Run runApp(const QString& app, const QString& target)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    process.start(app, {QStringLiteral("--quit-after-first-frame=") + target});
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);   // bounded
    loop.exec();   // the in-process servers answer meanwhile
    Run run;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.wallMs = timer.nsecsElapsed() / 1e6;
    const QString err = QString::fromUtf8(process.readAllStandardError());
    static const QRegularExpression launch(QStringLiteral("first-frame launch ms=(\\d+)"));
    static const QRegularExpression shell(QStringLiteral("since-switch-ms=(\\d+)"));
    const auto m = (target == QLatin1String("launch") ? launch : shell).match(err);
    if (m.hasMatch())
        run.innerMs = m.captured(1).toDouble();
    return run;
}

double median(QList<double> v)
{
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/campus-bench-XXXXXX"));
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication core(argc, argv);
    // The same names as the app, so both see one data folder and credential entry.
    QCoreApplication::setOrganizationName(QStringLiteral("campus"));
    QCoreApplication::setApplicationName(QStringLiteral("campus-app"));
    const QStringList args = QCoreApplication::arguments();
    const QString app = args.value(1, QStringLiteral("build/campus-app"));
    const int runs = qMax(1, args.value(2, QStringLiteral("7")).toInt());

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

    QList<double> launchWall, launchInner, shellWall, shellInner;
    for (int i = 0; i < runs; ++i) {
        const Run r = runApp(app, QStringLiteral("launch"));
        launchWall.append(r.wallMs);
        launchInner.append(r.innerMs);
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
    }

    std::printf("runs: %d\n", runs);
    std::printf("launch: cold start to first launch-screen frame, whole process: median %.1f ms "
                "(in-process %.1f ms)\n", median(launchWall), median(launchInner));
    if (shellWall.isEmpty())
        std::printf("shell: skipped (the stored login did not persist: no credential store)\n");
    else
        std::printf("shell: 4.0 s switch to first tab-shell frame: whole process minus 4.0 s: median %.1f ms "
                    "(in-process since switch %.1f ms)\n", median(shellWall), median(shellInner));
    return 0;
}
