#include "tests/support/WithStandIns.h"

#include "tests/support/TestSupport.h"

namespace testsupport {

bool WithStandIns::startStandIns(const standin::ServerOptions& options, const QString& extraCaFile)
{
    // The short-circuit starts the servers only when the temporary directory is valid. The
    // configuration is written only after a successful start, because it takes its base URLs from
    // the running servers.
    if (!m_dir.isValid() || !m_servers.start(options))
        return false;
    writeTestConfiguration(m_dir.path(), m_servers.campusBaseUrl(), m_servers.noticeBaseUrl(), extraCaFile);
    return true;
}

QList<standin::RecordedRequest> WithStandIns::requestsTo(const QString& path) const
{
    QList<standin::RecordedRequest> matching;
    // Matching is on the path alone; the query is kept in a separate field and is not compared, so
    // two calls with different queries both count.
    for (const auto& r : m_servers.requests())
        if (r.path == path)
            matching << r;
    return matching;
}

int WithStandIns::requestCount(const QString& path) const
{
    return int(requestsTo(path).size());
}

bool WithStandIns::login(const QString& name, const QString& password)
{
    return logInThroughApi(name, password);
}

bool WithStandIns::loginDemoStudent()
{
    return login(standin::StandInServers::demoLoginName(), standin::StandInServers::demoPassword());
}

bool WithStandIns::loginSecondStudent()
{
    // The other student of the servers' seeded data.
    return login(QStringLiteral("20260002"), QStringLiteral("campus456"));
}

} // namespace testsupport
