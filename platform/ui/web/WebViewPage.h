#pragma once

#include <QColor>
#include <QUrl>
#include <QWebEnginePage>

class QWebEngineNewWindowRequest;

// The page of the app's web views: lets every navigation through, keeps the
// page's console messages out of the log, and opens what a page wants in a
// new window (a link with target="_blank", window.open) in this same page.
// Only http and https addresses open that way.
namespace platform {

class WebViewPage : public QWebEnginePage {
    Q_OBJECT
public:
    WebViewPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    static bool isWebAddress(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;
    // No second page ever: the request is handled by loading it here.
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    void openInThisPage(QWebEngineNewWindowRequest& request);
};

} // namespace platform
