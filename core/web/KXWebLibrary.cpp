// The entry point of the web library (see platform/ui/kernel/WebViewLoader.h): the
// screens that show web pages, made by class name, and the bare web view.
#include "core/web/KXWebJsBridgeViewController.h"
#include "core/web/KXWebJsbridgeQzWebViewController.h"
#include "notices/web/NewsDetailWebViewController.h"
#include "platform/ui/kernel/WebViewLoader.h"
#include "platform/ui/web/WebView.h"

extern "C" Q_DECL_EXPORT void campus_web_library_register()
{
    using platform::WebViewLoader;
    WebViewLoader::registerScreen(QStringLiteral("KXWebJsBridgeViewController"),
                                  [](const QUrl& url) { return new KXWebJsBridgeViewController(url); });
    WebViewLoader::registerScreen(QStringLiteral("KXWebJsbridgeQzWebViewController"),
                                  [](const QUrl& url) { return new KXWebJsbridgeQzWebViewController(url); });
    WebViewLoader::registerScreen(QStringLiteral("NewsDetailWebViewController"),
                                  [](const QUrl& url) { return new NewsDetailWebViewController(url); });
    WebViewLoader::registerWebView([]() -> QWidget* { return new platform::WebView; },
                                   [](QWidget* view, const QString& html, const QUrl& baseUrl) {
                                       if (auto* web = qobject_cast<platform::WebView*>(view))
                                           web->setHtml(html, baseUrl);
                                   });
}
