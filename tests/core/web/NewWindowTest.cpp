#include "tests/core/web/WebFixture.h"

#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/web/JsBridge.h"
#include "platform/ui/web/WebView.h"

#include <QFile>
#include <QSignalSpy>

namespace {

// Where the element lies in the window, from the page's own layout.
QPoint elementCentreInWindow(KXWebJsbridgeQzWebViewController* vc, const QString& id, QWidget* window,
                             const std::function<QVariant(const QString&)>& eval)
{
    const QVariantList box =
        eval(QStringLiteral("(function(){var r=document.getElementById('%1').getBoundingClientRect();"
                            "return [r.left + r.width / 2, r.top + r.height / 2];})()")
                 .arg(id))
            .toList();
    if (box.size() != 2)
        return {};
    return vc->webView()->mapTo(window, QPoint(box[0].toInt(), box[1].toInt()));
}

} // namespace

// What a page opens in a new window opens in the same view, and the bridge
// answers there only when it is one of the app's own hosts.
TEST_F(WebTest, NewWindowsOpenInTheSameViewWithTheBridgeOnlyOnOwnHosts)
{
    struct Case {
        const char* name;
        QString trigger;   // "tap:<id>" is a click by the driver, else a script
        QString target;
        bool bridged;
    };
    const QList<Case> cases{
        {"own host, link tapped", "tap:own", ownOrigin() + "/campuslife/bridge.html?opened=blank", true},
        {"foreign origin, link", "document.getElementById('foreign').click()",
         foreignOrigin() + "/campuslife/bridge.html?opened=blank", false},
        {"own host, window.open", "document.getElementById('open-own').click()",
         ownOrigin() + "/campuslife/bridge.html?opened=script", true},
        {"foreign origin, window.open", "window.open('" + foreignOrigin() + "/campuslife/bridge.html?opened=script')",
         foreignOrigin() + "/campuslife/bridge.html?opened=script", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXWebJsbridgeQzWebViewController* vc = open(ownOrigin() + "/new-window.html", QString(), false);
        QSignalSpy rejected(vc->bridge(), &platform::JsBridge::messageRejected);
        if (c.trigger.startsWith("tap:")) {
            const QPoint at = elementCentreInWindow(vc, c.trigger.mid(4), m_window.get(),
                                                    [vc](const QString& s) { return eval(vc, s); });
            ASSERT_FALSE(at.isNull());
            platform::TestDriver::tapAt(m_window.get(), at);
        } else {
            eval(vc, c.trigger);
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return vc->webView()->url().toString() == c.target; }, 15000))
            << vc->webView()->url().toString().toStdString();
        // In this view, with the page that opened it in its history.
        EXPECT_EQ(m_nav->viewControllers().size(), 1);
        EXPECT_EQ(vc->webView()->backHistoryCount(), 1);
        // The page asks for "cli" as soon as it loads.
        if (c.bridged) {
            ASSERT_TRUE(waitForScript(vc, "window.campusTest && typeof campusTest.replies.getCli === 'string'"));
            EXPECT_EQ(rejected.count(), 0);
        } else {
            ASSERT_TRUE(testsupport::waitUntil([&] { return rejected.count() >= 1; }, 8000));
            testsupport::processEventsFor(200);
            EXPECT_EQ(eval(vc, "JSON.stringify(campusTest.replies)").toString(), "{}");
        }
    }
}

// Loaded by the app, a local file would open where the page itself could not
// reach it: only web addresses open from a new-window request.
TEST_F(WebTest, NewWindowsOpenOnlyWebAddresses)
{
    const QString secret = m_dir.filePath("secret.html");
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><head><title>secret</title></head><body>secret</body></html>");
    file.close();

    KXWebJsbridgeQzWebViewController* vc = open(ownOrigin() + "/new-window.html", QString(), false);
    const QString target = ownOrigin() + "/title.html";
    // Requests are handled in order: once the last has opened, the others were refused.
    eval(vc, "window.open('" + QUrl::fromLocalFile(secret).toString() + "'); window.open('about:blank');"
             "window.open('" + target + "');");
    ASSERT_TRUE(testsupport::waitUntil([&] { return vc->webView()->url().toString() == target && !vc->isLoading(); },
                                       15000))
        << vc->webView()->url().toString().toStdString();
    testsupport::processEventsFor(300);
    EXPECT_EQ(vc->webView()->url().toString(), target);
    EXPECT_EQ(vc->webView()->backHistoryCount(), 1);
}
