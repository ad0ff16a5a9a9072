#pragma once

#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/web/JsBridge.h"
#include "platform/ui/web/WebView.h"

#include <QPointer>
#include <QString>
#include <QUrl>

// The older bridge screen: a plain screen (no progress bar, no swipe-back, no
// back or close items) with a web view filling it and a bridge that knows one
// handler, "msgShow", which opens a page shipped with the app in the bridge
// web view. As the newer screen, the bridge answers only pages on the app's
// own hosts. A busy overlay covers each load.
class KXWebJsBridgeViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QUrl url READ url WRITE setUrl)
    Q_PROPERTY(QString inDirectory READ inDirectory WRITE setInDirectory)
public:
    // initWithUrl: nothing loads before the view loads.
    explicit KXWebJsBridgeViewController(const QUrl& url = QUrl(), QObject* parent = nullptr);
    ~KXWebJsBridgeViewController() override;

    QUrl url() const { return m_url; }
    void setUrl(const QUrl& url) { m_url = url; }
    // The folder of the app's shipped files where "msgShow" finds its pages.
    QString inDirectory() const { return m_inDirectory; }
    void setInDirectory(const QString& folder) { m_inDirectory = folder; }

    platform::WebView* webView();
    platform::JsBridge* bridge() const { return m_bridge; }

    // The shipped file of that name inside the folder, or "" when there is
    // none or the name would lead out of the folder.
    static QString resourcePathInDirectory(const QString& name, const QString& folder);

    // The "msgShow" step: the named page opens in a bridge web view.
    void msgShow(const QString& resourceName);

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    virtual void registerHandlersInBridge(platform::JsBridge* bridge);

private:
    void webViewDidStartLoad();
    void webViewDidFinishLoad(bool ok);

    QUrl m_url;
    QString m_inDirectory;
    QPointer<platform::WebView> m_webView;
    QPointer<platform::JsBridge> m_bridge;
    platform::ProgressHUDHandle m_loading;
};
