#pragma once

#include "tests/support/TestSupport.h"
#include "tests/support/WithStandIns.h"
#include "tests/support/WithWindow.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// A window with a navigation controller around a plain root screen, the
// timetable registered under its class name, animations off.
class ScreenTest : public ::testing::Test, public testsupport::WithWindow {
protected:
    void SetUp() override;
    void TearDown() override;

    platform::ViewController* root() const { return m_root; }

    QPointer<platform::ViewController> m_root;
};

// The stand-in servers on loopback with the app configured for them, plus
// the screens of ScreenTest.
class MenuTest : public ScreenTest, public testsupport::WithStandIns {
protected:
    void SetUp() override;

    // Runs a refresh and waits (bounded) until it is over.
    bool refreshAndWait();

    standin::ServerOptions m_serverOptions;   // set before SetUp
};
