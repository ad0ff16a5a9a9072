#include "tests/platform/net/NetFixture.h"

#include "core/KXAPIManager.h"
#include "core/UserInfoManager.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

platform::Completion recordInto(std::shared_ptr<Outcome> outcome)
{
    return [outcome](const platform::RequestError& error, const QVariant& reply, bool fromCache,
                     const platform::RequestHandle& request) {
        ++outcome->calls;
        outcome->error = error;
        outcome->reply = reply;
        outcome->fromCache = fromCache;
        outcome->request = request;
        // Compares the running thread with the application's thread, so tests can require delivery
        // on the main thread.
        outcome->onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    };
}

void StandInTest::SetUp()
{
    // A failed start aborts the test before any request is made.
    ASSERT_TRUE(startStandIns(serverOptions(), extraCaFile()));
}

std::shared_ptr<Outcome> StandInTest::wait(const std::shared_ptr<Outcome>& outcome, int timeoutMs)
{
    // The timeout result is ignored; callers check calls afterwards.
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
    // A transport success is not enough; the reply envelope must also report Success.
    ASSERT_TRUE(login->envelope().value("Success").toBool());
    // Storing ReturnObj sets the current user, which the next line requires to be non-null.
    UserInfoManager::sharedInstance().setUserWithInfo(login->envelope().value("ReturnObj"));
    ASSERT_TRUE(UserInfoManager::sharedInstance().user());
}
