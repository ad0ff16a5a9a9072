#pragma once

#include "platform/net/RequestManager.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WithStandIns.h"

#include <gtest/gtest.h>

#include <QString>
#include <QVariant>
#include <memory>

#include <ostream>

// Readable QString in assertion messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// What a completion received.
struct Outcome {
    int calls = 0;
    platform::RequestError error;
    QVariant reply;
    bool fromCache = true;
    bool onMainThread = false;
    platform::RequestHandle request;

    QVariantMap envelope() const { return reply.toMap(); }
};

// A completion that records into `outcome` (kept alive by the caller).
platform::Completion recordInto(std::shared_ptr<Outcome> outcome);

// The stand-in servers on loopback and the app configured for them. Each test
// runs in its own process, so the app's singletons start fresh every time.
class StandInTest : public ::testing::Test, public testsupport::WithStandIns {
protected:
    void SetUp() override;
    virtual standin::ServerOptions serverOptions() const { return {}; }
    virtual QString extraCaFile() const { return {}; }

    // Waits (bounded) for the completion and returns what it got.
    static std::shared_ptr<Outcome> wait(const std::shared_ptr<Outcome>& outcome, int timeoutMs = 5000);
    // Logs the demo student in through the login operation, checking on the
    // way that its completion ran once, without an error.
    void loginDemoStudent();
};
