#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ProgressView.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/web/WebView.h"

#include <QPointer>
#include <QUrl>

// A screen that shows one web page: created with an address that loads when
// its view loads, a progress bar 3 points high under the navigation bar, the
// page's title as the screen title after each load, and the left items: a
// back item ("backItemImage3") that steps back through the page history or
// else closes the screen, and a close item ("guanbi") while there is history.
// While there is history, a swipe from the left edge steps back one page in
// place of the navigation controller's own swipe.
namespace platform {


class WebViewController : public ViewController {
    Q_OBJECT
    // For openers and tests that reach the screen by name only.
    Q_PROPERTY(QUrl url READ url)
public:
    explicit WebViewController(const QUrl& url, QObject* parent = nullptr);
    ~WebViewController() override;

    QUrl url() const { return m_url; }
    // Null once the web view has begun to be destroyed.
    WebView* webView() const;
    ProgressView* progressView() const { return m_progressView; }
    Button* backButton() const { return m_backButton; }
    Button* closeButton() const { return m_closeButton; }
    bool isLoading() const { return m_loading; }

    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyleLightContent; }

    // The back item's action: one page back, or close the screen.
    void goBackOrClose();
    void closeScreen();

    // Where a swipe from the left edge must start to go back.
    static constexpr int kSwipeEdgeWidth = 50;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Load callbacks. The finished one runs after the title has been taken
    // from the page (so what a subclass sets there stays).
    virtual void webViewDidStartLoad() {}
    virtual void webViewDidFinishLoad() {}
    virtual void webViewDidFailLoad() {}

    void updateLeftItems();

private:
    void handleLoadStarted();
    void handleLoadFinished(bool ok);
    void updateSwipeBack();
    void watchInputWidget();

    QUrl m_url;
    // Held as a widget and cast with qobject_cast when used: while its
    // destructor runs (and hides its input widget, which this screen
    // watches), the view is no longer a WebView.
    QPointer<QWidget> m_webView;
    QPointer<ProgressView> m_progressView;
    QPointer<Button> m_backButton;
    QPointer<Button> m_closeButton;
    QPointer<QWidget> m_leftItemsView;
    QPointer<QWidget> m_inputWidget;
    bool m_loading = false;
    bool m_swiping = false;
    bool m_restoreNavigationSwipe = false;
    int m_swipeStartX = 0;
};

} // namespace platform
