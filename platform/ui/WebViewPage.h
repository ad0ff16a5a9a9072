#pragma once

#include <QColor>
#include <QWebEnginePage>

// The page of the app's web views: lets every navigation through and keeps
// the page's console messages out of the log.
namespace platform {

class WebViewPage : public QWebEnginePage {
    Q_OBJECT
public:
    WebViewPage(QWebEngineProfile* profile, QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;
};

} // namespace platform
