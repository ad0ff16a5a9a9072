#pragma once

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "server/StandInServers.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// A window with a navigation controller around a plain root screen, the
// timetable registered under its class name, animations off.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    platform::ViewController* root() const { return m_root; }
    platform::NavigationController* nav() const { return m_nav; }
    // The texts of the toasts shown now.
    static QStringList toastTexts();

    std::unique_ptr<platform::Window> m_window;
    QPointer<platform::NavigationController> m_nav;
    QPointer<platform::ViewController> m_root;
};

// The stand-in servers on loopback with the app configured for them, plus
// the screens of ScreenTest.
class MenuTest : public ScreenTest {
protected:
    void SetUp() override;

    // Logs a student in through the login operation; false on failure.
    bool login(const QString& name, const QString& password);
    bool loginDemoStudent();
    bool loginSecondStudent() { return login(QStringLiteral("20260002"), QStringLiteral("campus456")); }
    // Runs a refresh and waits (bounded) until it is over.
    bool refreshAndWait();
    // Requests the servers saw for a path.
    QList<standin::RecordedRequest> requestsTo(const QString& path) const;

    QTemporaryDir m_dir;
    standin::ServerOptions m_serverOptions;   // set before SetUp
    standin::StandInServers m_servers;
};
