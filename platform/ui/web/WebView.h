#pragma once

#include <QUrl>
#include <QVariant>
#include <QWebEngineView>
#include <functional>

class QWebEngineProfile;

// A web view on the browser engine: white background, every navigation that
// a page starts is allowed (one meant for a new window opens in this view),
// certificates are validated (the engine's default) and page console output
// stays out of the app's log (pages may print signed values). All web views
// share one profile that keeps nothing on disk.
namespace platform {

class WebView : public QWebEngineView {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    void loadRequest(const QUrl& url);
    bool canGoBack() const;
    void goBack();
    int backHistoryCount() const;

    // Runs a script in the page; the callback (optional) gets its result.
    void evaluateJavaScript(const QString& script, std::function<void(const QVariant&)> result = {});

    static QWebEngineProfile* sharedProfile();
};

} // namespace platform
