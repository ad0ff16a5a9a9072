/*
 * Tests the older bridge screen's "msgShow" message, which pushes a shipped page from the bundle's
 * "pages" folder, against a temporary bundle built in SetUp. The fixture writes two pages, a file
 * beside the folder and a symlink to that file, then points platform::Bundle at the temporary
 * folder and registers the app's screens. openOlder then creates the screen by class name, sets
 * its URL and folder, and waits for the page's bridge. Other tests check that pages from a foreign
 * origin are refused, that the loading overlay goes away after a failed load, and how
 * resourcePathInDirectory resolves names.
 */
#include "tests/core/web/WebFixture.h"

#include "app/RegisterScreens.h"
#include "core/web/KXWebJsBridgeViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/web/JsBridge.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

// The older bridge screen, opened by its class name as any screen would, on a
// bundle of shipped files made for the test: "pages" holds the pages that
// "msgShow" may open; a file beside the folder must stay out of reach.
class OlderBridgeScreenTest : public WebTest {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsEmpty("CAMPUS_RESOURCES"))
            GTEST_SKIP() << "CAMPUS_RESOURCES overrides the bundle folder";
        // The base setup runs first because m_dir, the window and the server come from it, and a
        // fatal failure there stops the setup.
        WebTest::SetUp();
        if (HasFatalFailure())
            return;
        m_bundle = m_dir.filePath("bundle");
        ASSERT_TRUE(QDir().mkpath(m_bundle + "/pages/sub"));
        for (const QString& name : {QStringLiteral("pages/notice.html"), QStringLiteral("pages/sub/inner.html"),
                                    QStringLiteral("secret.html")})
            ASSERT_TRUE(writeFile(m_bundle + "/" + name));
        // A link inside "pages" that leads to the file outside it; resolving the link must not
        // open that file.
        ASSERT_TRUE(QFile::link(m_bundle + "/secret.html", m_bundle + "/pages/link.html"));
        platform::Bundle::setResourcesDir(m_bundle);
        // Registration is needed so that createByName can find the screen by its class name.
        registerAppScreens();
    }

    void TearDown() override
    {
        // Resets the bundle folder so that later tests use the default one.
        platform::Bundle::setResourcesDir(QString());
        WebTest::TearDown();
    }

    static bool writeFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("<html><body>shipped</body></html>") > 0;
    }

    // A canonical path resolves any symlinks in the temporary path, so it compares equal to the
    // path the screen resolves.
    QString inBundle(const QString& name) const { return QFileInfo(m_bundle + "/" + name).canonicalFilePath(); }

    // Opened by name as the root of a navigation controller, on a page of the
    // stand-in whose bridge is up.
    KXWebJsBridgeViewController* openOlder(const QString& url)
    {
        platform::ViewController* created =
            platform::ViewController::createByName(QStringLiteral("KXWebJsBridgeViewController"));
        auto* vc = qobject_cast<KXWebJsBridgeViewController*>(created);
        // EXPECT is used rather than ASSERT, because GoogleTest's ASSERT only works in functions
        // that return void.
        EXPECT_NE(vc, nullptr);
        if (!vc)
            return nullptr;
        // Set through properties, as a screen opened by name would be configured.
        vc->setProperty("url", QUrl(url));
        vc->setProperty("inDirectory", QStringLiteral("pages"));
        m_nav = new platform::NavigationController(vc);
        m_window->setRootViewController(m_nav);
        EXPECT_TRUE(waitForScript(vc->webView(), "window.campusTest !== undefined && campusTest.ready === true", 15000));
        return vc;
    }

    QString m_bundle;
};

TEST_F(OlderBridgeScreenTest, MsgShowPushesTheShippedPageOfThatName)
{
    // Loaded from the app's own origin, so the bridge accepts its messages.
    KXWebJsBridgeViewController* vc = openOlder(ownOrigin() + "/campuslife/bridge.html");
    ASSERT_NE(vc, nullptr);
    // Finished loading: the page's title, no overlay left.
    ASSERT_TRUE(testsupport::waitUntil([&] { return vc->title() == QStringLiteral("桥接测试"); }, 8000));
    // The loading overlay must be gone once the page has loaded.
    EXPECT_TRUE(platform::ProgressHUD::allHUDsForView(vc->view()).isEmpty());

    // Messages are handled in order: once the last has pushed, the others
    // were refused.
    eval(vc->webView(), "campusTest.call('msgShow', '../secret.html'); campusTest.call('msgShow', 'link.html');"
                        "campusTest.call('msgShow', '" + m_bundle + "/secret.html');"
                        "campusTest.call('msgShow', 'missing.html'); campusTest.call('msgShow', 'sub');"
                        "campusTest.call('msgShow', 'sub/inner.html');");
    // Of the six messages, only "sub/inner.html" names a file inside the folder. Parent paths, the
    // symlink, an absolute path, a missing file and a bare folder are all refused.
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_nav->viewControllers().size() == 2; }, 8000));
    testsupport::processEventsFor(200);
    // Checked again after the pause, so that a refused message handled late would show up as a
    // third screen.
    ASSERT_EQ(m_nav->viewControllers().size(), 2);
    auto* pushed = qobject_cast<KXWebJsbridgeQzWebViewController*>(m_nav->topViewController());
    ASSERT_NE(pushed, nullptr);
    // The pushed screen loads the canonical local file URL of the page.
    EXPECT_EQ(pushed->url(), QUrl::fromLocalFile(inBundle("pages/sub/inner.html")));

    // Popped without animation so the stack is back to one screen before the next push.
    m_nav->popViewControllerAnimated(false);
    eval(vc->webView(), "campusTest.call('msgShow', 'notice.html')");
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_nav->viewControllers().size() == 2; }, 8000));
    pushed = qobject_cast<KXWebJsbridgeQzWebViewController*>(m_nav->topViewController());
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(pushed->url(), QUrl::fromLocalFile(inBundle("pages/notice.html")));
    // The page gets no reply.
    EXPECT_TRUE(eval(vc->webView(), "campusTest.replies.msgShow === undefined").toBool());
}

TEST_F(OlderBridgeScreenTest, ForeignPagesCannotOpenShippedPages)
{
    KXWebJsBridgeViewController* vc = openOlder(foreignOrigin() + "/campuslife/bridge.html");
    ASSERT_NE(vc, nullptr);
    QSignalSpy rejected(vc->bridge(), &platform::JsBridge::messageRejected);
    eval(vc->webView(), "campusTest.call('msgShow', 'notice.html')");
    ASSERT_TRUE(testsupport::waitUntil([&] { return rejected.count() >= 1; }, 8000));
    testsupport::processEventsFor(200);
    // The rejected message pushes nothing; only the root screen remains.
    EXPECT_EQ(m_nav->viewControllers().size(), 1);
}

TEST_F(OlderBridgeScreenTest, AFailedLoadHidesTheOverlay)
{
    auto* vc = qobject_cast<KXWebJsBridgeViewController*>(
        platform::ViewController::createByName(QStringLiteral("KXWebJsBridgeViewController")));
    ASSERT_NE(vc, nullptr);
    // Nothing answers at this address, so the load is expected to fail.
    vc->setUrl(QUrl(QStringLiteral("http://127.0.0.1:9/nothing.html")));
    bool failed = false;
    int overlaysWhileLoading = -1;
    m_nav = new platform::NavigationController(vc);
    m_window->setRootViewController(m_nav);
    // Connected after the screen's own handlers, so they have run.
    QObject::connect(vc->webView(), &QWebEngineView::loadProgress, vc, [&] {
        // Records the overlay count only at the first progress report, while the page is still
        // loading.
        if (overlaysWhileLoading < 0)
            overlaysWhileLoading = int(platform::ProgressHUD::allHUDsForView(vc->view()).size());
    });
    QObject::connect(vc->webView(), &QWebEngineView::loadFinished, vc, [&](bool ok) { failed = !ok; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return failed; }, 15000));
    // Exactly one overlay is shown while loading, and none is left after the failure.
    EXPECT_EQ(overlaysWhileLoading, 1);
    EXPECT_TRUE(platform::ProgressHUD::allHUDsForView(vc->view()).isEmpty());
}

TEST(KXWebJsBridgeViewControllerResource, NamesStayInsideTheFolder)
{
    if (!qEnvironmentVariableIsEmpty("CAMPUS_RESOURCES"))
        GTEST_SKIP() << "CAMPUS_RESOURCES overrides the bundle folder";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The canonical path is used so that the expected paths match the resolved ones exactly.
    const QString bundle = QFileInfo(dir.path()).canonicalFilePath();
    ASSERT_TRUE(QDir().mkpath(bundle + "/pages/sub"));
    // A sibling whose name starts with "pages" must not count as inside "pages".
    ASSERT_TRUE(QDir().mkpath(bundle + "/pages-other"));
    for (const char* name : {"pages/a.html", "pages/sub/b.html", "secret.html", "pages-other/c.html"}) {
        QFile file(bundle + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(bundle + "/secret.html", bundle + "/pages/link.html"));
    platform::Bundle::setResourcesDir(bundle);

    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"a.html", bundle + "/pages/a.html"},
        {"sub/b.html", bundle + "/pages/sub/b.html"},
        {"sub/../a.html", ""},
        {"../secret.html", ""},
        {"../pages-other/c.html", ""},
        {"..", ""},
        {"link.html", ""},
        {"sub", ""},
        {"missing.html", ""},
        {"", ""},
    };
    // Only plain names of existing files inside the folder resolve. A name that leaves the folder
    // and comes back ("sub/../a.html"), a symlink, a folder, a missing file or an empty name all
    // give an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(KXWebJsBridgeViewController::resourcePathInDirectory(c.name, "pages"), c.path) << c.name;
    EXPECT_EQ(KXWebJsBridgeViewController::resourcePathInDirectory(bundle + "/secret.html", "pages"), "");
    // A folder outside the bundle is no folder of it.
    EXPECT_EQ(KXWebJsBridgeViewController::resourcePathInDirectory("secret.html", ".."), "");
    // An empty folder name means the bundle root itself, where the file beside "pages" resolves.
    EXPECT_EQ(KXWebJsBridgeViewController::resourcePathInDirectory("secret.html", ""), bundle + "/secret.html");
    platform::Bundle::setResourcesDir(QString());
}
