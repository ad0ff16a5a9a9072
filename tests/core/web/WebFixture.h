#pragma once

#include "core/web/KXWebJsbridgeQzWebViewController.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/web/WebView.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QHttpServer>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// The stand-in's pages (server/data/pages) served on two loopback ports: one
// is the app's host 1, the other a foreign origin; "{campus}", "{notice}" and
// "{foreign}" in them are filled in as the stand-in does. Also serves "/files/<name>"
// (kFileSize bytes), "/missing/<name>" (404), and a download on a third port
// that sends a little and then stalls. A student is logged in, and a window
// with a navigation controller is up.
class WebTest : public ::testing::Test {
public:
    static constexpr int kFileSize = 300 * 1024;
    static QByteArray fileBytes();

    QString ownOrigin() const { return m_ownOrigin; }
    QString foreignOrigin() const { return m_foreignOrigin; }
    // The app's hosts 1 and 2 in the configuration list; by default the own
    // origin and an address that nothing serves.
    virtual QString appHost1() const { return m_ownOrigin; }
    virtual QString appHost2() const { return QStringLiteral("http://127.0.0.1:9"); }

protected:
    static inline const QString kUid = QStringLiteral("u1001");
    static inline const QString kToken = QStringLiteral("token-of-u1001");

    void SetUp() override;
    void TearDown() override;

    QString stalledFileUrl() const { return m_stalledOrigin + "/files/big.bin"; }

    // Opens a bridge screen on the address as the navigation root and waits
    // until the page has loaded (and for bridge pages, until its bridge is up).
    KXWebJsbridgeQzWebViewController* open(const QString& url, const QString& localTitle = QString(),
                                           bool bridgePage = true);
    static bool waitLoaded(KXWebJsbridgeQzWebViewController* vc, bool bridgePage);
    // Runs a script in the page and returns its result (bounded wait).
    static QVariant eval(KXWebJsbridgeQzWebViewController* vc, const QString& script);
    static QVariant eval(platform::WebView* webView, const QString& script);
    // Waits until the script's result is true.
    static bool waitForScript(KXWebJsbridgeQzWebViewController* vc, const QString& script, int timeoutMs = 8000);
    static bool waitForScript(platform::WebView* webView, const QString& script, int timeoutMs = 8000);

    QTemporaryDir m_dir;
    QHttpServer m_own;
    QHttpServer m_foreign;
    QTcpServer m_stalled;
    QString m_ownOrigin, m_foreignOrigin, m_stalledOrigin;
    std::unique_ptr<platform::Window> m_window;
    QPointer<platform::NavigationController> m_nav;
};
