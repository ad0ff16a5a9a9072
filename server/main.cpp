/*
 * Runs the demo servers from the command line: the options become ServerOptions, the term is laid
 * around the current date, StandInServers starts, and the addresses, demo account and a sample
 * notice command are printed. After that every SMS code the servers issue is printed to stdout,
 * and the event loop runs until the process is stopped. A malformed --hold value or a failed start
 * ends the process with status 1.
 */
#include "server/StandInServers.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QGuiApplication>
#include <cstdio>

// The stand-in campus system server and notice server for the demo.
int main(int argc, char** argv)
{
    // The pictures are drawn with Qt's painter, which needs a GUI
    // application for its fonts; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable must be set before this constructor, which reads it.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("campus-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in campus system and notice servers"));
    parser.addHelpOption();
    // Fixed default ports so the demo's addresses stay the same; text that is not a number gives 0
    // from toUShort(), which the options take as a free port.
    QCommandLineOption campusPort(QStringLiteral("campus-port"), QStringLiteral("Campus server port."),
                                  QStringLiteral("port"), QStringLiteral("18080"));
    QCommandLineOption noticePort(QStringLiteral("notice-port"), QStringLiteral("Notice server port."),
                                  QStringLiteral("port"), QStringLiteral("18081"));
    // Passing 0 turns the foreign origin off (see options.foreignOrigin below).
    QCommandLineOption foreignPort(QStringLiteral("foreign-port"),
                                   QStringLiteral("Port of a foreign origin serving the same web pages (0: none)."),
                                   QStringLiteral("port"), QStringLiteral("18082"));
    // No default value: an empty path selects the in-memory database.
    QCommandLineOption db(QStringLiteral("db"), QStringLiteral("SQLite file (default: in memory)."),
                          QStringLiteral("path"));
    QCommandLineOption tls(QStringLiteral("tls"), QStringLiteral("Serve HTTPS with the test certificate."));
    QCommandLineOption hold(QStringLiteral("hold"),
                            QStringLiteral("Hold every answer to an operation, e.g. "
                                           "/ajax/AjaxKbgl/SetSwitchNotify=20000 (milliseconds); repeatable."),
                            QStringLiteral("path=ms"));
    parser.addOptions({campusPort, noticePort, foreignPort, db, tls, hold});
    // Handles --help and unknown options itself, exiting before anything below runs.
    parser.process(app);

    standin::ServerOptions options;
    options.campusPort = parser.value(campusPort).toUShort();
    options.noticePort = parser.value(noticePort).toUShort();
    options.databasePath = parser.value(db);
    options.tls = parser.isSet(tls);
    options.foreignPort = parser.value(foreignPort).toUShort();
    options.foreignOrigin = options.foreignPort != 0;
    for (const QString& held : parser.values(hold)) {
        // "/ajax/X=20000" splits into "/ajax/X" and "20000". The second part is everything after
        // the first "=", so "/a=1=2" gives "1=2", fails toInt() and is refused; a value without
        // "=" gives an empty number and is refused too.
        const QString path = held.section(QLatin1Char('='), 0, 0);
        bool ok = false;
        const int ms = held.section(QLatin1Char('='), 1).toInt(&ok);
        if (!path.startsWith(QLatin1Char('/')) || !ok || ms < 0) {
            std::fprintf(stderr, "campus-server: --hold takes /path=milliseconds, not %s\n", qPrintable(held));
            return 1;
        }
        // When a path is given twice, the later value replaces the earlier one.
        options.holdMs.insert(path, ms);
    }
    // The term around today: this week is its third, whatever this
    // machine's zone and hour.
    options.termStart = standin::StandInServers::termStartAround(QDateTime::currentDateTimeUtc());

    standin::StandInServers servers;
    if (!servers.start(options)) {
        std::fprintf(stderr, "campus-server: could not start (ports in use or data missing)\n");
        return 1;
    }
    std::printf("campus server: %s\nnotice server: %s\ndemo account: %s / %s\n",
                qPrintable(servers.campusBaseUrl()), qPrintable(servers.noticeBaseUrl()),
                qPrintable(standin::StandInServers::demoLoginName()),
                qPrintable(standin::StandInServers::demoPassword()));
    // The same campus base URL as printed above, plus the shipped bridge page.
    std::printf("bridge page: %s/campuslife/bridge.html\n", qPrintable(servers.campusBaseUrl()));
    if (options.foreignOrigin)
        std::printf("the same page on a foreign origin (no bridge): %s/campuslife/bridge.html\n",
                    qPrintable(servers.foreignBaseUrl()));
    // The curl line posts to the notice host's debug route for the demo student with sender id
    // 1001.
    std::printf("post a notice to the demo student: curl -d student=%s -d from_id=1001 -d text=... %s/push/debug/post-notice\n",
                qPrintable(standin::StandInServers::demoLoginName()), qPrintable(servers.noticeBaseUrl()));
    if (options.tls)
        std::printf("test CA: %s\n", qPrintable(standin::StandInServers::testCaCertificatePath()));
    std::printf("SMS codes (password recovery, phone binding) are printed here as they are sent\n");
    std::fflush(stdout);
    // No real text messages: the code a student is to type shows on this console.
    QObject::connect(&servers, &standin::StandInServers::smsCodeIssued, &app,
                     [](const QString& student, const QString& path, const QString& phone, const QString& code) {
                         // Only the last path segment names the request, e.g. "ForgetPwSendCode"
                         // or "BindTelSendCode".
                         std::printf("SMS to %s for %s (%s): %s\n", qPrintable(phone), qPrintable(student),
                                     qPrintable(path.section(QLatin1Char('/'), -1)), qPrintable(code));
                         // Flushed per code so it appears at once even when stdout is a pipe.
                         std::fflush(stdout);
                     });
    return app.exec();
}
