#include "tests/net/NetFixture.h"

#include "core/KXAPIManager.h"
#include "core/UserInfoManager.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

platform::Completion recordInto(std::shared_ptr<Outcome> outcome)
{
    // The shared_ptr is captured by value, so the outcome stays alive while the request is
    // pending; each call overwrites the fields and bumps calls.
    return [outcome](const platform::RequestError& error, const QVariant& reply, bool fromCache,
                     const platform::RequestHandle& request) {
        ++outcome->calls;
        outcome->error = error;
        outcome->reply = reply;
        outcome->fromCache = fromCache;
        outcome->request = request;
        outcome->onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    };
}

void writeConfiguration(const QString& dir, const QString& host1, const QString& host2,
                        const QString& extraCaFile)
{
    const QString path = dir + QStringLiteral("/KXAppMainConfig.plist");
    QFile file(path);
    // If the file can't be opened nothing is written and CAMPUS_CONFIG keeps its old value.
    if (!file.open(QIODevice::WriteOnly))
        return;
    QString ca;
    // An empty path leaves %3 empty, so the plist has no extra CA key.
    if (!extraCaFile.isEmpty())
        ca = QStringLiteral("<key>KX_App_Extra_CA_File</key><string>%1</string>").arg(extraCaFile);
    file.write(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict>"
        "<key>KX_App_Main_Is_Publish</key><false/>"
        "<key>KX_App_School_Name</key><string>测试大学</string>%3"
        "<key>KX_App_Main_Host</key><dict><key>KX_App_Main_Host_Test</key><dict>"
        "<key>KX_App_Main_Host_1</key><string>%1</string>"
        "<key>KX_App_Main_Host_2</key><string>%2</string>"
        "</dict></dict></dict></plist>\n")
                   .arg(host1, host2, ca)
                   .toUtf8());
    file.close();
    // Set after close, so the app reads a complete file through CAMPUS_CONFIG.
    qputenv("CAMPUS_CONFIG", path.toUtf8());
}

void StandInTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(m_servers.start(serverOptions()));
    writeConfiguration(m_dir.path(), m_servers.campusBaseUrl(), m_servers.noticeBaseUrl(), extraCaFile());
}

std::shared_ptr<Outcome> StandInTest::wait(const std::shared_ptr<Outcome>& outcome, int timeoutMs)
{
    // The wait's result is ignored; on timeout the outcome comes back with calls still 0, so
    // callers check calls themselves.
    testsupport::waitUntil([&] { return outcome->calls > 0; }, timeoutMs);
    return outcome;
}

void StandInTest::loginDemoStudent()
{
    auto login = std::make_shared<Outcome>();
    KXAPIManager::apiUserLonginWithLoginName(standin::StandInServers::demoLoginName(),
                                             standin::StandInServers::demoPassword(), recordInto(login));
    wait(login);
    ASSERT_EQ(login->calls, 1);
    ASSERT_FALSE(login->error) << login->error.message().toStdString();
    ASSERT_TRUE(login->envelope().value("Success").toBool());
    // Stores the envelope's ReturnObj as the current user; the asserts above stop early on a
    // failed login.
    UserInfoManager::sharedInstance().setUserWithInfo(login->envelope().value("ReturnObj"));
    ASSERT_TRUE(UserInfoManager::sharedInstance().user());
}

QList<standin::RecordedRequest> StandInTest::requestsTo(const QString& path) const
{
    QList<standin::RecordedRequest> matching;
    for (const auto& r : m_servers.requests())
        if (r.path == path)
            matching << r;
    return matching;
}
