#include "platform/ui/web/WebViewPage.h"

#include <QWebEngineNewWindowRequest>

namespace platform {

WebViewPage::WebViewPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent)
{
    setBackgroundColor(QColor(Qt::white));
    connect(this, &QWebEnginePage::newWindowRequested, this, &WebViewPage::openInThisPage);
}

bool WebViewPage::isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool WebViewPage::acceptNavigationRequest(const QUrl&, NavigationType, bool)
{
    return true;
}

void WebViewPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&)
{
}

void WebViewPage::openInThisPage(QWebEngineNewWindowRequest& request)
{
    // Loaded from here the navigation counts as the app's own, which the
    // engine lets reach local files: a page may only name a web address.
    const QUrl url = request.requestedUrl();
    if (!isWebAddress(url))
        return;
    // Not from inside the engine's own call.
    QMetaObject::invokeMethod(this, [this, url] { load(url); }, Qt::QueuedConnection);
}

QWebEnginePage* WebViewPage::createWindow(WebWindowType)
{
    return nullptr;
}

} // namespace platform
