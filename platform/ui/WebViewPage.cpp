/*
 * A web engine page with a white background, whose overrides accept every navigation request and
 * silently drop console messages.
 */
#include "platform/ui/WebViewPage.h"

namespace platform {

WebViewPage::WebViewPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent)
{
    setBackgroundColor(QColor(Qt::white));
}

bool WebViewPage::acceptNavigationRequest(const QUrl&, NavigationType, bool)
{
    return true;
}

void WebViewPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&)
{
}

} // namespace platform
