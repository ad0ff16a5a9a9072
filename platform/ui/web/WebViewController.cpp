/*
 * Builds one screen around a WebView. viewDidLoad creates the view, a thin progress bar and the
 * left bar items, connects the view's load signals and starts loading the stored address. The load
 * signals drive the progress bar, the screen title read from document.title, and updateLeftItems.
 * updateLeftItems shows the close item and, while the page has history, swaps the navigation
 * controller's swipe for this screen's own. That swipe is an event filter on the engine's input
 * widget, attached again after each finished load; m_restoreNavigationSwipe records that this
 * screen turned the controller's gesture off, so only this screen turns it back on.
 */
#include "platform/ui/web/WebViewController.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ProgressView.h"
#include "platform/ui/kernel/Appearance.h"
#include "platform/ui/kernel/Image.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/web/WebView.h"

#include <QMouseEvent>

namespace platform {

namespace {
// Height of the bar that sits just under the navigation bar.
constexpr int kProgressHeight = 3;
// Two items side by side make the left items view 68 wide and 44 high.
constexpr int kItemWidth = 34;
constexpr int kItemHeight = 44;
} // namespace

WebViewController::WebViewController(const QUrl& url, QObject* parent) : ViewController(parent), m_url(url) {}

WebView* WebViewController::webView() const
{
    // qobject_cast yields null while the view's destructor runs, and callers check for that before
    // using it.
    return qobject_cast<WebView*>(m_webView.data());
}

WebViewController::~WebViewController()
{
    // Gives back the navigation swipe this screen turned off, if the screen is destroyed while
    // still holding it.
    if (m_restoreNavigationSwipe && navigationController())
        navigationController()->setInteractivePopGestureEnabled(true);
}

void WebViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);

    auto* web = new WebView(view());
    m_webView = web;
    web->setGeometry(view()->rect());
    web->show();

    // Created after the web view so it stacks above it; later layouts and load starts raise it
    // again.
    m_progressView = new ProgressView(view());
    m_progressView->setProgressTintColor(platform::Appearance::shared().navigationItemTint);
    m_progressView->setTrackTintColor(Qt::transparent);
    m_progressView->hide();

    // Back and close, drawn in their own colours.
    m_leftItemsView = new QWidget;
    m_leftItemsView->resize(2 * kItemWidth, kItemHeight);
    m_backButton = new Button(Button::Custom, m_leftItemsView);
    m_backButton->setObjectName(QStringLiteral("backItemImage3"));
    m_backButton->setImage(Image::named(QStringLiteral("backItemImage3")));
    m_backButton->setAccessibleName(QStringLiteral("返回"));
    m_backButton->setFrame(QRectF(0, 0, kItemWidth, kItemHeight));
    m_backButton->addTarget([this] { goBackOrClose(); });
    m_closeButton = new Button(Button::Custom, m_leftItemsView);
    m_closeButton->setObjectName(QStringLiteral("guanbi"));
    m_closeButton->setImage(Image::named(QStringLiteral("guanbi")));
    m_closeButton->setAccessibleName(QStringLiteral("关闭"));
    m_closeButton->setFrame(QRectF(kItemWidth, 0, kItemWidth, kItemHeight));
    m_closeButton->addTarget([this] { closeScreen(); });
    m_closeButton->hide();
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(m_leftItemsView.data()));

    connect(web, &QWebEngineView::loadStarted, this, &WebViewController::handleLoadStarted);
    connect(web, &QWebEngineView::loadProgress, this, [this](int percent) {
        if (m_progressView)
            m_progressView->setProgress(percent / 100.0);
    });
    connect(web, &QWebEngineView::loadFinished, this, &WebViewController::handleLoadFinished);
    connect(web, &QWebEngineView::urlChanged, this, [this] { updateLeftItems(); });

    // The title stays blank until the first load's title arrives.
    setTitle(QString());
    web->loadRequest(m_url);
}

void WebViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Applies the swipe choice again when the screen returns, since viewWillDisappear handed the
    // gesture back.
    updateLeftItems();
}

void WebViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // Hands the navigation swipe back while another screen is in front; viewWillAppear takes it
    // again if history remains.
    if (m_restoreNavigationSwipe && navigationController()) {
        navigationController()->setInteractivePopGestureEnabled(true);
        m_restoreNavigationSwipe = false;
    }
}

void WebViewController::viewWillLayoutSubviews()
{
    ViewController::viewWillLayoutSubviews();
    if (!m_webView)
        return;
    // During a swipe the view is moved by hand; setting its geometry here would snap it back to
    // the left edge.
    if (!m_swiping)
        m_webView->setGeometry(view()->rect());
    // Just under the navigation bar, also when the view runs under it.
    int top = 0;
    NavigationController* nav = navigationController();
    if (nav && !nav->isNavigationBarHidden() && nav->isViewLoaded()) {
        QWidget* bar = nav->navigationBar();
        const int barBottom = bar->mapTo(nav->view(), QPoint(0, bar->height())).y();
        const int viewTop = view()->mapTo(nav->view(), QPoint(0, 0)).y();
        // Example: a bar bottom at 88 in the navigation view and this view starting at 0 (under
        // the bar) gives 88; a view starting at 88 gives 0, and qMax keeps a view that starts
        // below the bar from getting a negative top.
        top = qMax(0, barBottom - viewTop);
    }
    m_progressView->setGeometry(0, top, view()->width(), kProgressHeight);
    m_progressView->raise();
}

void WebViewController::handleLoadStarted()
{
    m_loading = true;
    m_progressView->setProgress(0);
    m_progressView->show();
    m_progressView->raise();
    webViewDidStartLoad();
}

void WebViewController::handleLoadFinished(bool ok)
{
    m_loading = false;
    m_progressView->setProgress(1.0);
    m_progressView->hide();
    updateLeftItems();
    // The input widget may have been replaced during the load, so the swipe filter is attached
    // again.
    watchInputWidget();
    if (!ok) {
        webViewDidFailLoad();
        return;
    }
    WebView* web = webView();
    if (!web)
        return;
    // The title arrives asynchronously; the QPointer drops it if the screen is gone by then, and
    // webViewDidFinishLoad runs only after setTitle, so a title a subclass sets there stays.
    QPointer<WebViewController> self(this);
    web->evaluateJavaScript(QStringLiteral("document.title"), [self](const QVariant& title) {
        if (!self)
            return;
        self->setTitle(title.toString());
        self->webViewDidFinishLoad();
    });
}

void WebViewController::updateLeftItems()
{
    WebView* web = webView();
    if (!web)
        return;
    const bool history = web->canGoBack();
    m_closeButton->setVisible(history);
    updateSwipeBack();
}

void WebViewController::updateSwipeBack()
{
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    WebView* web = webView();
    const bool history = web && web->canGoBack();
    // Turns the gesture off only if it was on, and records that; the else branch turns it back on
    // only if this screen turned it off. Example: history appears with the gesture on, so it goes
    // off and the flag is set; once history is gone it goes on and the flag is cleared.
    if (history && nav->interactivePopGestureEnabled()) {
        nav->setInteractivePopGestureEnabled(false);
        m_restoreNavigationSwipe = true;
    } else if (!history && m_restoreNavigationSwipe) {
        nav->setInteractivePopGestureEnabled(true);
        m_restoreNavigationSwipe = false;
    }
}

void WebViewController::goBackOrClose()
{
    WebView* web = webView();
    if (web && web->canGoBack())
        web->goBack();
    else
        closeScreen();
}

void WebViewController::closeScreen()
{
    NavigationController* nav = navigationController();
    // Pops only when this screen is on top of a stack with something under it; otherwise it
    // dismisses this screen, or its navigation controller, whichever was presented.
    if (nav && nav->viewControllers().size() > 1 && nav->topViewController() == this)
        nav->popViewControllerAnimated(true);
    else if (presentingViewController())
        dismissViewControllerAnimated(true);
    else if (nav && nav->presentingViewController())
        nav->dismissViewControllerAnimated(true);
}

void WebViewController::watchInputWidget()
{
    // The engine draws into a child widget that gets the mouse events; it may
    // be replaced when the page's process changes.
    WebView* web = webView();
    QWidget* input = web ? web->focusProxy() : nullptr;
    // Nothing changes when there is no input widget yet or it is already watched.
    if (!input || input == m_inputWidget)
        return;
    // Stops filtering the old widget so it no longer feeds the swipe.
    if (m_inputWidget)
        m_inputWidget->removeEventFilter(this);
    m_inputWidget = input;
    input->installEventFilter(this);
}

bool WebViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Only the swipe's mouse events are looked at; the input widget also
    // gets events (a hide) while the web view is being destroyed.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return ViewController::eventFilter(watched, event);
    WebView* web = webView();
    if (watched != m_inputWidget || !web)
        return ViewController::eventFilter(watched, event);
    // A simple swipe back: the page follows the finger and steps back once it
    // has moved more than half the width.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // The edge test uses the web view's coordinates: a left press within kSwipeEdgeWidth (50)
        // of its left edge starts a swipe, and only while there is history.
        const int x = m_inputWidget->mapTo(web, e->position().toPoint()).x();
        if (e->button() == Qt::LeftButton && x < kSwipeEdgeWidth && web->canGoBack()) {
            m_swiping = true;
            // The start is kept in the screen view's coordinates because the web view itself moves
            // during the swipe, and coordinates relative to it would shift with the finger.
            m_swipeStartX = m_inputWidget->mapTo(view(), e->position().toPoint()).x();
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_swiping) {
            auto* e = static_cast<QMouseEvent*>(event);
            const int dx = m_inputWidget->mapTo(view(), e->position().toPoint()).x() - m_swipeStartX;
            // qMax keeps the page from moving left of its resting place.
            web->move(qMax(0, dx), 0);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_swiping) {
            auto* e = static_cast<QMouseEvent*>(event);
            const int dx = m_inputWidget->mapTo(view(), e->position().toPoint()).x() - m_swipeStartX;
            m_swiping = false;
            web->move(0, 0);
            // Steps back only past half the width: on a 375-wide view dx must exceed 187;
            // otherwise the page just returns to its place.
            if (dx > view()->width() / 2)
                web->goBack();
        }
        break;
    default:
        break;
    }
    // The event is passed on and never consumed here, so the page still receives every press, move
    // and release.
    return ViewController::eventFilter(watched, event);
}

} // namespace platform
