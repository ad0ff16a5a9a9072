#include "tests/campus/ScannerFixture.h"

#include "account/NewMeViewController.h"
#include "campus/KXDisplayTextViewController.h"
#include "core/web/KXWebJsbridgeQzWebViewController.h"
#include "platform/services/ScanVideoZoomView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/web/WebView.h"
#include "tests/support/WithStandIns.h"

#include <QSignalSpy>

using platform::TestDriver;

namespace {

// Returns an invalid QVariant when there is no web view or no answer came within 8 s.
QVariant eval(KXWebJsbridgeQzWebViewController* vc, const QString& script)
{
    // The slot is held through a shared_ptr that the callback also owns, so an answer arriving
    // after the wait gave up still writes to live storage.
    auto result = std::make_shared<std::optional<QVariant>>();
    if (!vc->webView())
        return {};
    vc->webView()->evaluateJavaScript(script, [result](const QVariant& v) { *result = v; });
    testsupport::waitUntil([&] { return result->has_value(); }, 8000);
    return result->value_or(QVariant());
}

bool waitForScript(KXWebJsbridgeQzWebViewController* vc, const QString& script)
{
    // Re-evaluates the script on each poll until it returns true or 20 s pass; a single poll can
    // itself wait up to 8 s.
    return testsupport::waitUntil([&] { return eval(vc, script).toBool(); }, 20000);
}

} // namespace

// The road of a code from the me tab's "扫一扫" on the stand-in servers: the
// test camera's frame, the scanner, the tab's routing, the page it opens.
class ScanRoadTest : public ScannerTest, public testsupport::WithStandIns {
protected:
    void SetUp() override
    {
        standin::ServerOptions options;
        options.foreignOrigin = true;
        ASSERT_TRUE(startStandIns(options));
        ScannerTest::SetUp();
        platform::ViewController::registerClass<SubZNPScanViewController>(QStringLiteral("SubZNPScanViewController"));
        platform::ViewController::registerClass<KXDisplayTextViewController>(
            QStringLiteral("KXDisplayTextViewController"));
        // Every case runs as the logged-in demo student.
        ASSERT_TRUE(loginDemoStudent());
    }
};

// Own-host addresses open signed (the stand-in accepts the "cli") with the
// bridge answering; foreign ones, the substring trap too, open unchanged
// without it; "javascript:" and plain text open the text page. The scanner
// stays beneath, and coming back scans again with one title, bar and slider.
TEST_F(ScanRoadTest, CodesFromTheMeTab)
{
    openWindow();
    auto* tab = new NewMeViewController;
    showRoot(tab);
    // One second on the manual clock takes the tab past its appearance and the scanner past its
    // delayed start.
    advance(1);
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("扫一扫"), tab->view()));
    advance(1);
    // Kept as m_scanner so feed() and settle() wait on this scanner's decoding.
    m_scanner = qobject_cast<SubZNPScanViewController*>(nav()->topViewController());
    ASSERT_NE(m_scanner, nullptr);
    ASSERT_TRUE(m_camera.isStreaming());

    const QString own = m_servers.campusBaseUrl() + "/campuslife/bridge.html";
    const QString foreign = m_servers.foreignBaseUrl() + "/campuslife/bridge.html";
    enum Kind { Signed, Unchanged, Text };
    struct Case { QString code; Kind kind; };
    // The fourth case carries the own address only inside its query, and it must still open
    // unchanged.
    const Case cases[] = {
        {own, Signed},
        {own + "?from=poster&n=2", Signed},
        {foreign, Unchanged},
        {foreign + "?from=" + own, Unchanged},
        {QStringLiteral("javascript://x"), Text},
        {QStringLiteral("教室 A-101，电话 010-88886666"), Text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // Cleared so requestsTo sees only this case's page load.
        m_servers.clearRequests();
        ASSERT_TRUE(feed(frameWithCodes({c.code})));
        ASSERT_TRUE(TestDriver::waitUntil([&] { return nav()->topViewController() != m_scanner; }));
        platform::ViewController* top = nav()->topViewController();
        // The tab is at index 0, so the opened page sits directly above the scanner at index 1.
        EXPECT_EQ(nav()->viewControllers().value(1), m_scanner);
        advance(1);
        if (c.kind == Text) {
            auto* page = qobject_cast<KXDisplayTextViewController*>(top);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->title(), "扫描结果");
            EXPECT_EQ(page->contentText(), c.code);
            EXPECT_FALSE(page->displayTextView()->isEditable());
        } else {
            auto* web = qobject_cast<KXWebJsbridgeQzWebViewController*>(top);
            ASSERT_NE(web, nullptr);
            const QString address = web->url().toString(QUrl::FullyEncoded);
            if (c.kind == Signed) {
                // The signature is appended with "&" when the code already has a query and "?"
                // otherwise; own + "?from=poster&n=2" must continue with "&cli=".
                EXPECT_TRUE(address.startsWith(c.code + (c.code.contains('?') ? "&cli=" : "?cli="))) << address.toStdString();
                ASSERT_TRUE(waitForScript(web, "window.campusTest !== undefined && campusTest.ready === true"));
                const auto seen = requestsTo("/campuslife/bridge.html");
                ASSERT_FALSE(seen.isEmpty());
                EXPECT_TRUE(seen.last().signatureAccepted) << seen.last().rejection.toStdString();
                eval(web, "campusTest.call('getCli', '/ajax/AjaxKbgl/GetKbinfo')");
                EXPECT_TRUE(waitForScript(web, "typeof campusTest.replies.getCli === 'string'"));
            } else {
                EXPECT_EQ(web->url(), QUrl(c.code));
                EXPECT_FALSE(address.contains("cli="));
                ASSERT_TRUE(waitForScript(web, "window.campusTest !== undefined && document.readyState === 'complete'"));
                // The spy is attached before the call so a rejection sent at once is not missed.
                QSignalSpy rejected(web->bridge(), &platform::JsBridge::messageRejected);
                eval(web, "campusTest.call('getCli', '/ajax/AjaxKbgl/GetKbinfo')");
                EXPECT_TRUE(testsupport::waitUntil([&] { return rejected.count() >= 1; }, 8000));
                // No reply reached the page, so its reply table stays an empty object.
                EXPECT_EQ(eval(web, "JSON.stringify(campusTest.replies)").toString(), "{}");
            }
        }
        // Back by the bar's back button; scanning resumes 0.2 s later.
        ASSERT_TRUE(TestDriver::tap(TestDriver::findByName(QStringLiteral("返回"), window())));
        // One second covers the 0.2 s before scanning resumes.
        advance(1);
        ASSERT_EQ(nav()->topViewController(), m_scanner);
        EXPECT_TRUE(m_camera.isStreaming());
        EXPECT_TRUE(m_scanner->isScanning());
    }
    // After six round trips, returning must not have added a second zoom view, hint or photo
    // button.
    EXPECT_EQ(TestDriver::findAllByClass("platform::ScanVideoZoomView", m_scanner->view()).size(), 1);
    int titles = 0;
    for (auto* label : m_scanner->view()->findChildren<platform::Label*>())
        titles += label->text() == QStringLiteral("将取景框对准二维码即可自动扫描");
    EXPECT_EQ(titles, 1);
    int photoButtons = 0;
    for (QWidget* w : m_scanner->view()->findChildren<QWidget*>())
        photoButtons += w->accessibleName() == QStringLiteral("相册");
    EXPECT_EQ(photoButtons, 1);
}
