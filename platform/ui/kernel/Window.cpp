#include "platform/ui/kernel/Window.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Values.h"
#include "platform/ui/accessibility/Accessibility.h"
#include "platform/ui/controls/FocusRing.h"
#include "platform/ui/controls/StatusBarView.h"
#include "platform/ui/kernel/Application.h"
#include "platform/ui/kernel/FocusChain.h"
#include "platform/ui/kernel/Localization.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/navigation/TabBarController.h"

#include <QApplication>
#include <QChildEvent>
#include <QElapsedTimer>
#include <QPainter>

namespace platform {

namespace {
const char* const kTitledByScreen = "platformTitledByScreen";
QSize g_defaultSize(375, 667);
QPointer<Window> g_keyWindow;
}

QSize Window::defaultSize()
{
    return g_defaultSize;
}

void Window::setDefaultSize(const QSize& size)
{
    g_defaultSize = size;
}

Window::Window(const QSize& size) : QWidget(nullptr), m_phoneSize(size)
{
    Accessibility::install();
    FocusRing::trackInput();
    Localization::installQtTranslations();
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(size);
    const QString name = availableStringValue(Bundle::infoDictionary().value(QStringLiteral("CFBundleDisplayName")));
    if (!name.isEmpty())
        setWindowTitle(name);
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_statusBar = new StatusBarView(this);
    m_statusBar->setGeometry(0, 0, size.width(), StatusBarView::kHeight);
    if (!g_keyWindow)
        g_keyWindow = this;
}

Window::~Window()
{
    // Nothing may reach this window as the key window while its views go:
    // their destruction moves the focus, and the keyboard asks the key
    // window's size then.
    if (g_keyWindow == this)
        g_keyWindow = nullptr;
    m_raising = true;
    if (m_root) {
        ViewController* root = m_root.data();
        if (root->parent() == this)
            delete root;
    }
}

Window* Window::keyWindow()
{
    return g_keyWindow.data();
}

Window* Window::forView(QWidget* view)
{
    return view ? qobject_cast<Window*>(view->window()) : nullptr;
}

void Window::makeKeyAndVisible()
{
    g_keyWindow = this;
    show();
    QApplication::setActiveWindow(this);
    // Ask the window system for the keyboard too: with no window manager
    // (a bare X server) nobody else gives it, and keys would go nowhere until
    // a click.
    activateWindow();
}

void Window::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void Window::setRootViewController(ViewController* vc)
{
    QPointer<ViewController> old = m_root;
    if (old == vc)
        return;
    // The old root and everything presented over it disappear now.
    QList<QPointer<ViewController>> leaving;
    if (old) {
        for (ViewController* p = old->topmostPresented(); p; p = p->presentingViewController()) {
            leaving << p;
            if (p == old.data())
                break;
        }
    }
    for (auto& p : leaving)
        if (p)
            p->beginAppearanceTransition(false, false);

    // What the window shows over its root stays over the new one.
    QList<QPointer<QWidget>> overlays;
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && isWindowOverlay(w) && w->isVisible())
            overlays << w;

    m_root = vc;
    if (vc) {
        if (!vc->parent())
            vc->setParent(this);
        View* v = vc->view();
        v->setParent(this);
        v->setGeometry(rect());
        vc->beginAppearanceTransition(true, false);
        v->show();
        vc->layoutViewNow();
    }
    for (auto& p : leaving) {
        if (!p)
            continue;
        p->detachFromWindow();
        p->m_appearance = ViewController::Disappearing;
        p->endAppearanceTransition();
    }
    if (vc)
        vc->endAppearanceTransition();
    for (const auto& w : overlays)
        if (w)
            w->raise();
    raiseOverlays();
    updateStatusBarStyle();
    screenDidAppear(true);
    // Discard the old stack: presented screens the presenters adopted go
    // with them; a root the window adopted goes now.
    for (auto& p : leaving) {
        if (p && p != old && p->m_adoptedByPresenter)
            p->deleteLater();
    }
    if (old && old->parent() == this)
        old->deleteLater();
}

ViewController* Window::rootViewController() const
{
    return m_root.data();
}

void Window::markAsWindowOverlay(QWidget* view)
{
    if (view)
        view->setProperty("platformWindowOverlay", true);
}

bool Window::isWindowOverlay(const QWidget* view)
{
    return view && view->property("platformWindowOverlay").toBool();
}

void Window::raiseOverlays()
{
    if (m_statusBar)
        m_statusBar->raise();
}

ViewController* Window::visibleScreen() const
{
    ViewController* vc = m_root ? m_root->topmostPresented() : nullptr;
    // Containers defer to their visible child.
    for (int guard = 0; vc && guard < 8; ++guard) {
        if (auto* nav = qobject_cast<NavigationController*>(vc)) {
            if (!nav->topViewController())
                break;
            vc = nav->topViewController();
        } else if (auto* tab = qobject_cast<TabBarController*>(vc)) {
            if (!tab->selectedViewController())
                break;
            vc = tab->selectedViewController();
        } else {
            break;
        }
    }
    return vc;
}

void Window::updateStatusBarStyle()
{
    ViewController* vc = visibleScreen();
    if (vc && m_statusBar)
        m_statusBar->setLightContent(vc->preferredStatusBarStyle()
                                     == ViewController::StatusBarStyleLightContent);
}

// A screen reader hears the screen's title: it names the window (a name
// change it reports) and the screen's view around the focus.
void Window::nameAfter(ViewController* vc)
{
    const QString title = vc->navigationItem()->title().trimmed();
    const QString name = title.isEmpty() ? windowTitle() : title;
    if (accessibleName() != name)
        setAccessibleName(name);
    View* view = vc->view();
    if (view->accessibleName().isEmpty() || view->property(kTitledByScreen).toBool()) {
        view->setAccessibleName(title);
        view->setProperty(kTitledByScreen, true);
    }
}

void Window::screenDidAppear(bool newRoot)
{
    ViewController* vc = visibleScreen();
    if (!vc || !vc->isViewLoaded())
        return;
    // A title that comes later (a web page's) is heard as well.
    disconnect(m_titleWatch);
    QPointer<ViewController> shown = vc;
    m_titleWatch = connect(vc->navigationItem(), &NavigationItem::changed, this, [this, shown] {
        if (shown && shown == visibleScreen())
            nameAfter(shown);
    });
    nameAfter(vc);
    View* view = vc->view();
    // The keys start in the new screen when they are nowhere else: a new
    // root at its first control, another screen in its list (the arrows
    // and Return work at once) or else at its first control.
    if (QWidget* focus = focusWidget(); focus && focus->isVisible())
        return;
    QWidget* inFront = FocusChain::front(this);
    if (inFront && inFront != view && !inFront->isAncestorOf(view))
        return;
    const Qt::FocusReason reason = FocusRing::keyboardInUse() ? Qt::TabFocusReason : Qt::OtherFocusReason;
    if (newRoot) {
        QWidget* rootView = m_root->view();
        if (QWidget* first = FocusChain::next(this, true); first && rootView->isAncestorOf(first))
            first->setFocus(reason);
        return;
    }
    if (QWidget* list = FocusChain::firstList(view)) {
        list->setFocus(reason);
        return;
    }
    // No list: the screen's own first control. Never the back item of its
    // bar: a second Return would take the student straight back.
    if (QWidget* first = FocusChain::firstControl(view))
        first->setFocus(reason);
}

bool Window::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ChildAdded:
        if (!m_raising && m_statusBar) {
            // Raise after the child is shown.
            QMetaObject::invokeMethod(this, [this] { raiseOverlays(); }, Qt::QueuedConnection);
        }
        break;
    case QEvent::WindowActivate:
        m_activatedOnce = true;
        if (this == g_keyWindow)
            Application::sharedApplication()->simulateBecomeActive();
        break;
    case QEvent::WindowDeactivate:
        if (this == g_keyWindow)
            Application::sharedApplication()->keyWindowDeactivated();
        break;
    case QEvent::Hide:
        if (this == g_keyWindow && e->spontaneous())
            Application::sharedApplication()->simulateEnterBackground();
        break;
    case QEvent::Show:
        if (this == g_keyWindow && e->spontaneous())
            Application::sharedApplication()->simulateEnterForeground();
        break;
    case QEvent::WinIdChange:
        // The first web view makes Qt re-create the native window for
        // OpenGL; without a window manager nobody gives the new one the
        // keyboard, so a window that had it asks for it again.
        if (m_activatedOnce && isVisible())
            QMetaObject::invokeMethod(this, [this] { activateWindow(); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

bool Window::focusNextPrevChild(bool next)
{
    QWidget* from = focusWidget();
    return FocusChain::move(from ? from : this, next);
}

void Window::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::WindowStateChange) {
        if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
            QMetaObject::invokeMethod(
                this, [this] { setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen)); },
                Qt::QueuedConnection);
        }
        if (this == g_keyWindow) {
            if (windowState() & Qt::WindowMinimized)
                Application::sharedApplication()->simulateEnterBackground();
            else
                Application::sharedApplication()->simulateEnterForeground();
        }
    }
    QWidget::changeEvent(e);
}

void Window::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (size() == m_phoneSize) {
        m_lastSizeRestore = 0;
        return;
    }
    // A window manager that ignores the fixed size: ask for it back, but at
    // most once a second against one that insists.
    static QElapsedTimer sinceStart = [] { QElapsedTimer t; t.start(); return t; }();
    const qint64 now = sinceStart.elapsed() + 1;
    if (m_lastSizeRestore && now - m_lastSizeRestore < 1000)
        return;
    m_lastSizeRestore = now;
    QMetaObject::invokeMethod(this, [this] {
        if (size() != m_phoneSize)
            resize(m_phoneSize);
    }, Qt::QueuedConnection);
}

void Window::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
}

} // namespace platform
