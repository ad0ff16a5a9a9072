#include "platform/ui/web/WebView.h"

#include "platform/ui/web/WebViewPage.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace platform {

namespace {

// Links, buttons and fields that the keyboard reaches show a ring on every
// page, even where the page's style takes the engine's own away.
QWebEngineScript focusRingScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("platformFocusRing"));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(QStringLiteral(
        "(function () {"
        "  var style = document.createElement('style');"
        "  style.setAttribute('data-platform', 'focus-ring');"
        "  style.textContent = ':focus-visible { outline: 2px solid #1a73e8 !important;"
        " outline-offset: 2px !important; }';"
        "  (document.head || document.documentElement).appendChild(style);"
        "})();"));
    return script;
}

} // namespace

QWebEngineProfile* WebView::sharedProfile()
{
    // Off the record: pages of one student never leave cookies for the next.
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        // The engine starts with the first profile: its start-up report (GL
        // set-up and flags) would land on the demo's terminal among the SMS
        // codes. QT_LOGGING_RULES can still turn it on.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\n"
                                                        "qt.webenginecontext.debug=false"));
        // On Linux the engine leaves pages out of the accessibility tree
        // unless asked, so a screen reader would find every page empty. It
        // builds the tree only while a screen reader is active. Read as the
        // engine starts, with the first profile.
        if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
            qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
        profile = new QWebEngineProfile(QCoreApplication::instance());
        profile->scripts()->insert(focusRingScript());
    }
    return profile;
}

WebView::WebView(QWidget* parent) : QWebEngineView(parent)
{
    setPage(new WebViewPage(sharedProfile(), this));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setStyleSheet(QStringLiteral("background: white;"));
    // New windows open in this view (see WebViewPage).
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
}

// Left as a child, the page would be deleted while the view is half gone
// (after the web view's own destructor), and the engine page still talks to
// its view then. Deleting it here instead makes the view build a new default
// page. So it leaves the view's children and goes once the view is gone.
WebView::~WebView()
{
    if (QWebEnginePage* own = page(); own && own->parent() == this) {
        own->setParent(nullptr);
        own->deleteLater();
    }
}

void WebView::loadRequest(const QUrl& url)
{
    load(url);
}

bool WebView::canGoBack() const
{
    return page()->history()->canGoBack();
}

void WebView::goBack()
{
    page()->history()->back();
}

int WebView::backHistoryCount() const
{
    return int(page()->history()->backItems(1000).size());
}

void WebView::evaluateJavaScript(const QString& script, std::function<void(const QVariant&)> result)
{
    if (result)
        page()->runJavaScript(script, [result = std::move(result)](const QVariant& value) { result(value); });
    else
        page()->runJavaScript(script);
}

} // namespace platform
