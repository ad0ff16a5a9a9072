#pragma once

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QWidget>

// The app's phone-sized window (375 x 667 points unless chosen otherwise),
// titled with the app's display name. It keeps its size: it offers no
// maximise, and a window manager that stretches it anyway is asked to put it
// back. Its root screen fills it; presented screens, alerts, sheets, pop-ups and
// HUDs are child views on top of it, so offscreen rendering and the test
// driver see them. The last window made key hosts overlays that name no view.
namespace platform {

class StatusBarView;
class ViewController;

class Window : public QWidget {
    Q_OBJECT
public:
    static QSize defaultSize();
    static void setDefaultSize(const QSize& size);   // 320x568, 375x667 or 414x736
    static QSize mainScreenSize() { return keyWindow() ? keyWindow()->size() : defaultSize(); }

    explicit Window(const QSize& size = defaultSize());
    ~Window() override;

    static Window* keyWindow();
    static Window* forView(QWidget* view);
    void makeKeyAndVisible();

    // Replaces the root at once, without animation: the old stack and
    // anything presented over it are discarded.
    void setRootViewController(ViewController* vc);
    ViewController* rootViewController() const;

    void setBackgroundColor(const QColor& color);
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor& color) { m_tint = color; }

    StatusBarView* statusBar() const { return m_statusBar; }
    void raiseOverlays();               // keeps the status bar above everything

    // Views that belong to the window rather than to a screen (toasts, HUDs,
    // alerts on the window): they stay above a new root, as the status bar does.
    static void markAsWindowOverlay(QWidget* view);
    static bool isWindowOverlay(const QWidget* view);
    void updateStatusBarStyle();
    // A screen has come to the front (pushed, popped back to, presented,
    // a new root): its title names the window, and the keys go into it
    // when they are nowhere else.
    void screenDidAppear(bool newRoot = false);

protected:
    bool event(QEvent* e) override;
    // Tab and Shift-Tab stay inside what is in front (see FocusChain).
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    ViewController* visibleScreen() const;
    void nameAfter(ViewController* vc);
    QPointer<ViewController> m_root;
    QMetaObject::Connection m_titleWatch;
    QColor m_background{Qt::white};
    QColor m_tint;
    StatusBarView* m_statusBar = nullptr;
    bool m_raising = false;
    bool m_activatedOnce = false;
    QSize m_phoneSize;
    qint64 m_lastSizeRestore = 0;
};

} // namespace platform
