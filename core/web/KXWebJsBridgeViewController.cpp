/*
 * Drives the older bridge screen: the web view is made on first request and moved into the
 * screen's view when the view loads, its load signals show and hide a busy overlay and set the
 * title from the page, and the bridge made by KXWebJsbridgeQzWebViewController::createBridge gets
 * the "msgShow" handler before the subclass hook runs. "msgShow" turns a resource name into a
 * shipped file under inDirectory and pushes the newer web screen on it.
 */
#include "core/web/KXWebJsBridgeViewController.h"

#include "core/web/KXWebJsbridgeQzWebViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Values.h"
#include "platform/ui/navigation/NavigationController.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEngineSettings>

KXWebJsBridgeViewController::KXWebJsBridgeViewController(const QUrl& url, QObject* parent)
    : platform::ViewController(parent), m_url(url)
{
}

KXWebJsBridgeViewController::~KXWebJsBridgeViewController()
{
    // Made before the view loaded and never placed in it.
    if (m_webView && !m_webView->parent())
        delete m_webView.data();
}

platform::WebView* KXWebJsBridgeViewController::webView()
{
    // The first call makes the view with no parent, so it can be reached before the view loads;
    // until viewDidLoad gives it a parent the destructor deletes it, and afterwards the screen's
    // view owns it.
    if (!m_webView) {
        m_webView = new platform::WebView;
        // The phone shows no scroll indicator here; the wheel still scrolls.
        m_webView->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    }
    return m_webView;
}

void KXWebJsBridgeViewController::viewDidLoad()
{
    platform::WebView* web = webView();
    web->setParent(view());
    web->setGeometry(view()->rect());
    web->show();
    connect(web, &QWebEngineView::loadStarted, this, &KXWebJsBridgeViewController::webViewDidStartLoad);
    connect(web, &QWebEngineView::loadFinished, this, &KXWebJsBridgeViewController::webViewDidFinishLoad);

    KXWebJsbridgeQzWebViewController::setEmptyBackItem(this);

    m_bridge = KXWebJsbridgeQzWebViewController::createBridge(web, this);
    // The guard makes a message that arrives after the screen is gone do nothing.
    QPointer<KXWebJsBridgeViewController> self(this);
    m_bridge->registerHandler(QStringLiteral("msgShow"),
                              [self](const QVariant& data, const platform::JsBridge::ResponseCallback&) {
                                  if (self)
                                      self->msgShow(platform::availableStringValue(data));
                              });
    // Runs after "msgShow" is registered, with the same bridge.
    registerHandlersInBridge(m_bridge);

    // Loads only a view that has no page yet, so an address already loaded through webView() is
    // not loaded twice; an empty url leaves the page blank.
    if (web->url().isEmpty() && !m_url.isEmpty())
        web->loadRequest(m_url);
}

void KXWebJsBridgeViewController::registerHandlersInBridge(platform::JsBridge*) {}

void KXWebJsBridgeViewController::viewWillLayoutSubviews()
{
    if (m_webView)
        m_webView->setGeometry(view()->rect());
}

QString KXWebJsBridgeViewController::resourcePathInDirectory(const QString& name, const QString& folder)
{
    // A resource name, not a path to walk: it may name a sub-folder's file
    // but never leaves the folder, also not through a link.
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return {};
    // canonicalFilePath resolves links and is empty for a missing path; name "help/a.html" with
    // folder "pages" gives base <resources>/pages and path <resources>/pages/help/a.html, while a
    // link out of the folder resolves elsewhere and fails the prefix test; an empty folder makes
    // base the resources root.
    const QString bundle = QFileInfo(platform::Bundle::resourcesDir()).canonicalFilePath();
    const QString base = QFileInfo(QDir(bundle).filePath(folder)).canonicalFilePath();
    if (bundle.isEmpty() || base.isEmpty() || (base != bundle && !base.startsWith(bundle + QLatin1Char('/'))))
        return {};
    const QFileInfo file(QDir(base).filePath(name));
    const QString path = file.canonicalFilePath();
    // The "/" prefix and isFile keep the folder itself and sub-folders from being returned.
    if (path.isEmpty() || !file.isFile() || !path.startsWith(base + QLatin1Char('/')))
        return {};
    return path;
}

void KXWebJsBridgeViewController::msgShow(const QString& resourceName)
{
    const QString path = resourcePathInDirectory(resourceName, m_inDirectory);
    platform::NavigationController* nav = navigationController();
    // An unknown name or a screen outside a navigation stack opens nothing.
    if (path.isEmpty() || !nav)
        return;
    nav->pushViewController(new KXWebJsbridgeQzWebViewController(QUrl::fromLocalFile(path)), true);
}

void KXWebJsBridgeViewController::webViewDidStartLoad()
{
    // One overlay for the loads in a row: a load that replaces another
    // before it finished keeps the one shown.
    if (!m_loading.isShown())
        m_loading = platform::ProgressHUDHandle(platform::ProgressHUD::showHUDAddedTo(view(), true));
}

void KXWebJsBridgeViewController::webViewDidFinishLoad(bool ok)
{
    // Every finished load hides the overlay, failed ones too; the scripts and the title follow
    // only a successful load, the title arriving later through the guarded callback.
    m_loading.hide();
    if (!ok || !m_webView)
        return;
    KXWebJsbridgeQzWebViewController::runPageScripts(m_webView);
    QPointer<KXWebJsBridgeViewController> self(this);
    m_webView->evaluateJavaScript(QStringLiteral("document.title"), [self](const QVariant& title) {
        if (self)
            self->setTitle(title.toString());
    });
}
