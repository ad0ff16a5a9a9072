#include "platform/ui/web/WebView.h"

#include "platform/ui/web/WebViewPage.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace platform {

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
        profile = new QWebEngineProfile(QCoreApplication::instance());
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
