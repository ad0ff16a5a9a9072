/*
 * Sets up the WebTest fixture. SetUp starts two HTTP servers on free loopback ports that serve
 * page files with their placeholders filled in, and a raw TCP server that answers a download with
 * headers and 64 KiB and then stays silent. It also writes a configuration list naming the app
 * hosts, points CAMPUS_CONFIG at it, logs a user in and shows a window with animations off. open()
 * makes a bridge screen the root of a new navigation controller and blocks until its page has
 * loaded. eval and waitForScript turn the web view's callback-based script evaluation into bounded
 * waits.
 */
#include "tests/core/web/WebFixture.h"

#include "core/UserInfoManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/OpenUrl.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/web/WebView.h"
#include "server/StandInServers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>

namespace {

QString pagesDir()
{
    return standin::StandInServers::dataDir() + QStringLiteral("/pages");
}

// Both servers get the same handler, so the own and the foreign origin serve the same pages; the
// handler answers every path that has no route of its own.
void servePages(QHttpServer& server, const WebTest* test)
{
    server.setMissingHandler([test](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        const QString path = request.url().path();
        // Any name under "/files/" gets the same fileBytes(), whatever the name.
        if (path.startsWith(QLatin1String("/files/"))) {
            responder.write(WebTest::fileBytes(), "application/octet-stream");
            return;
        }
        // Only the last path segment counts, so "/x/repair.html" serves the same file as
        // "/repair.html". "/missing/<name>" answers 404 only while the pages directory holds no
        // file of that name, and a path ending in "/" gives an empty name and a 404.
        const QString name = QFileInfo(path).fileName();
        QFile file(pagesDir() + QLatin1Char('/') + name);
        if (name.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            responder.write(QHttpServerResponder::StatusCode::NotFound);
            return;
        }
        QByteArray page = file.readAll();
        // The placeholders are filled on each request from the virtual host getters, so a subclass
        // that overrides appHost1 or appHost2 changes what the pages point at.
        page.replace("{campus}", test->appHost1().toUtf8());
        page.replace("{notice}", test->appHost2().toUtf8());
        page.replace("{foreign}", test->foreignOrigin().toUtf8());
        responder.write(page, "text/html; charset=utf-8");
    });
}

// The same host map sits under both the publish and the test key, so whichever one the app picks,
// it reaches these hosts.
QVariantMap configList(const QString& host1, const QString& host2)
{
    const QVariantMap hosts{{"KX_App_Main_Host_1", host1}, {"KX_App_Main_Host_2", host2}};
    return QVariantMap{
        {"KX_App_Main_Is_Publish", false},
        {"KX_App_School_Name", "示范大学"},
        {"KX_App_Main_Host", QVariantMap{{"KX_App_Main_Host_Publish", hosts}, {"KX_App_Main_Host_Test", hosts}}},
    };
}

} // namespace

// A repeating alphabet of kFileSize (307200) bytes: byte 0 is 'a', byte 25 is 'z', byte 26 is 'a'
// again. A shifted or truncated copy therefore compares unequal.
QByteArray WebTest::fileBytes()
{
    QByteArray bytes(kFileSize, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

void WebTest::SetUp()
{
    // The configuration list is written into this temporary directory, so it must exist.
    ASSERT_TRUE(m_dir.isValid());
    servePages(m_own, this);
    servePages(m_foreign, this);
    // Port 0 lets the system pick a free port; listen returns 0 when it fails, which the asserts
    // below catch.
    const quint16 ownPort = m_own.listen(QHostAddress::LocalHost, 0);
    const quint16 foreignPort = m_foreign.listen(QHostAddress::LocalHost, 0);
    ASSERT_NE(ownPort, 0);
    ASSERT_NE(foreignPort, 0);
    m_ownOrigin = QStringLiteral("http://127.0.0.1:%1").arg(ownPort);
    m_foreignOrigin = QStringLiteral("http://127.0.0.1:%1").arg(foreignPort);

    // Sends the headers and a first part of a long body, then nothing more.
    ASSERT_TRUE(m_stalled.listen(QHostAddress::LocalHost, 0));
    m_stalledOrigin = QStringLiteral("http://127.0.0.1:%1").arg(m_stalled.serverPort());
    QObject::connect(&m_stalled, &QTcpServer::newConnection, &m_stalled, [this] {
        // Drains every pending connection, since one newConnection signal can stand for several.
        while (QTcpSocket* socket = m_stalled.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                // The property makes each connection answer only once, even when the request
                // arrives over several readyRead calls. Content-Length declares 10485760 bytes but
                // only 65536 are sent, so the client sees a download that never completes.
                if (socket->property("answered").toBool())
                    return;
                socket->setProperty("answered", true);
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                              "Content-Length: 10485760\r\n\r\n");
                socket->write(QByteArray(64 * 1024, 'x'));
            });
        }
    });

    const QString configPath = m_dir.filePath("config.plist");
    ASSERT_TRUE(platform::writePlistFile(configPath, configList(appHost1(), appHost2()),
                                         platform::PlistFormat::Xml));
    // The variable points at this test's own list and is set before any screen is opened.
    qputenv("CAMPUS_CONFIG", configPath.toUtf8());

    UserInfoManager::sharedInstance().setUserWithInfo(QVariantMap{
        {"uid", kUid}, {"token", kToken}, {"notice_mid", "m1"}, {"notice_token", "nt-1"}, {"notice_uid", "NU1"}});
    // The fixture's contract is a logged-in student; without this assert a failed login would only
    // show up later as confusing failures.
    ASSERT_TRUE(UserInfoManager::sharedInstance().isUserLoginning());

    platform::Animation::setEnabled(false);
    m_window = std::make_unique<platform::Window>();
    m_window->makeKeyAndVisible();
}

void WebTest::TearDown()
{
    // The handlers are set on the class, not on an instance, so they are reset here to keep one
    // test's handlers out of the next test.
    platform::OpenUrl::setURLHandler({});
    platform::OpenUrl::setFileHandler({});
    m_window.reset();
    // Pumping events after dropping the window lets deferred work from its destruction run inside
    // this test.
    platform::TestDriver::processEvents();
}

KXWebJsbridgeQzWebViewController* WebTest::open(const QString& url, const QString& localTitle, bool bridgePage)
{
    auto* vc = new KXWebJsbridgeQzWebViewController(QUrl(url));
    vc->setLocalTitle(localTitle);
    m_nav = new platform::NavigationController(vc);
    m_window->setRootViewController(m_nav);
    // EXPECT rather than ASSERT, because this function returns a value: a failed load is recorded,
    // and the controller is returned anyway.
    EXPECT_TRUE(waitLoaded(vc, bridgePage)) << "page did not load: " << url.toStdString();
    return vc;
}

bool WebTest::waitLoaded(KXWebJsbridgeQzWebViewController* vc, bool bridgePage)
{
    if (bridgePage)
        return waitForScript(vc, QStringLiteral("window.campusTest !== undefined && campusTest.ready === true"), 15000);
    return testsupport::waitUntil(
        [vc] {
            // Comparing the view's URL with the requested one keeps a page still showing an
            // earlier address from counting as loaded.
            return vc->webView() && vc->webView()->url() == vc->url() && !vc->isLoading()
                   && eval(vc, QStringLiteral("document.readyState")).toString() == QLatin1String("complete");
        },
        15000);
}

QVariant WebTest::eval(KXWebJsbridgeQzWebViewController* vc, const QString& script)
{
    return eval(vc->webView(), script);
}

bool WebTest::waitForScript(KXWebJsbridgeQzWebViewController* vc, const QString& script, int timeoutMs)
{
    return waitForScript(vc->webView(), script, timeoutMs);
}

QVariant WebTest::eval(platform::WebView* webView, const QString& script)
{
    if (!webView)
        return QVariant();
    // The result is shared with the callback, so a callback that arrives after the 8 s wait has
    // given up writes into live memory rather than this stack frame. The flag tells an answer of
    // null apart from no answer at all. A null view or a timeout returns an invalid QVariant.
    auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    webView->evaluateJavaScript(script, [result](const QVariant& value) {
        result->first = true;
        result->second = value;
    });
    EXPECT_TRUE(testsupport::waitUntil([result] { return result->first; }, 8000)) << script.toStdString();
    return result->second;
}

bool WebTest::waitForScript(platform::WebView* webView, const QString& script, int timeoutMs)
{
    // Each poll is a full eval, which can itself block for up to 8 s.
    return testsupport::waitUntil([&] { return eval(webView, script).toBool(); }, timeoutMs);
}
