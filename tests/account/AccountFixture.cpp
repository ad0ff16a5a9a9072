/*
 * Setup and helpers shared by the account tests: SetUp starts the servers, stops the app's clock
 * at the real current time and opens the window, and TearDown saves a screenshot on failure before
 * restoring the clock.
 */
#include "tests/account/AccountFixture.h"

#include "core/AppDelegate.h"
#include "core/KXAPIManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Values.h"

#include <QDateTime>
#include <QPointer>
#include <optional>

void AccountTest::SetUp()
{
    ASSERT_TRUE(startStandIns());
    // Stands still at real time until advance() moves it.
    platform::Clock::setManual(QDateTime::currentMSecsSinceEpoch());
    // As in the app: every screen lays out between the bars.
    AppDelegate::installViewControllerHooks();
    openWindow();
}

void AccountTest::TearDown()
{
    saveWindowIfTestFailed();
    closeWindow();
    platform::Clock::reset();
}

bool AccountTest::serverAcceptsLogin(const QString& name, const QString& password)
{
    // Shared with the callback so a reply arriving after the 5 s wait has given up writes to live
    // memory; an optional still empty then reads as false.
    auto accepted = std::make_shared<std::optional<bool>>();
    KXAPIManager::apiUserLonginWithLoginName(
        name, password,
        [accepted](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            *accepted = !error && platform::boolValue(reply.toMap().value(QStringLiteral("Success")));
        });
    testsupport::waitUntil([accepted] { return accepted->has_value(); }, 5000);
    return accepted->value_or(false);
}

bool AccountTest::waitForReply(const QString& path, int count, platform::ViewController* screen)
{
    // The reply may take the screen away.
    const QPointer<platform::ViewController> weak(screen);
    return testsupport::waitUntil(
        [&] { return requestsTo(path).size() >= count && busyOverlays(weak) == 0; }, 8000);
}
