#pragma once

#include "server/StandInServers.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Part of a fixture whose code talks to a server: the stand-in servers on
// loopback, the app's configuration pointing at them, and the students they
// know. The fixture starts them in its SetUp, before anything reads the
// configuration; they stop with the fixture, after its window has gone.
class WithStandIns {
public:
    // Starts the servers and writes the configuration list for them, with an
    // extra trusted certificate when one is named; false if either failed.
    bool startStandIns(const standin::ServerOptions& options = {}, const QString& extraCaFile = QString());

    // The requests the servers saw for `path`, oldest first.
    QList<standin::RecordedRequest> requestsTo(const QString& path) const;
    int requestCount(const QString& path) const;

    // Through the campus server's login call (testsupport::logInThroughApi).
    static bool login(const QString& name, const QString& password);
    static bool loginDemoStudent();
    static bool loginSecondStudent();

    QTemporaryDir m_dir;   // holds the configuration list
    standin::StandInServers m_servers;
};

} // namespace testsupport
