/*
 * Keeps a stack of child screens, shows the top one below a shared NavigationBar, and moves
 * between screens with a horizontal slide. Push, the pop variants and setViewControllers each
 * finish any running transition and change m_stack. If the view is not loaded they settle at once;
 * otherwise they call transition(), which reparents the incoming view into m_content, updates the
 * bar, brackets the change with appearance calls and releases removed screens when the slide ends.
 * m_stack holds guarded pointers, so a deleted screen leaves a null entry that the readers skip. A
 * left-edge swipe, seen through an application-wide event filter, and a key handler for Esc and
 * Alt+Left, registered once for all controllers, can also pop.
 */
#include "platform/ui/navigation/NavigationController.h"

#include "platform/ui/accessibility/Accessibility.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/TransitionInputBlocker.h"
#include "platform/ui/kernel/KeyCommands.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/navigation/TabBarController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace platform {

namespace {
// This is the length in seconds of a push or pop slide; an unanimated change runs the same
// animation with duration 0.
const double kTransitionSeconds = 0.3;
// A swipe back is a press within 20 points of the left edge that is released at least 60 points
// further right.
const int kSwipeEdge = 20;
const int kSwipeDistance = 60;
}

namespace {

// The innermost navigation controller on screen under a screen (through tab
// bars and stacks), and the screen it shows.
NavigationController* innermostNavigation(ViewController* vc)
{
    NavigationController* found = nullptr;
    // The guard caps the walk at 8 levels of nested navigation and tab controllers. The result is
    // the last navigation controller met, or null if the walk reaches a plain screen before any.
    for (int guard = 0; vc && guard < 8; ++guard) {
        if (auto* nav = qobject_cast<NavigationController*>(vc)) {
            found = nav;
            vc = nav->topViewController();
        } else if (auto* tab = qobject_cast<TabBarController*>(vc)) {
            vc = tab->selectedViewController();
        } else {
            break;
        }
    }
    return found;
}

bool closesScreen(const QString& text)
{
    // A label must equal one of the three listed words once spaces are trimmed, so a longer label
    // that only contains one does not count.
    static const QStringList names{QStringLiteral("取消"), QStringLiteral("关闭"), QStringLiteral("返回")};
    return names.contains(text.trimmed());
}

bool closesScreen(const QAbstractButton* button)
{
    // A button with no text, such as an icon, is judged by its accessible name.
    return closesScreen(button->text().isEmpty() ? button->accessibleName() : button->text());
}

bool closesScreen(const BarButtonItem* item)
{
    if (!item || !item->isEnabled())
        return false;
    // A custom view that is itself a button is judged by that button; any other custom view falls
    // through to the item's own title or label.
    if (auto* button = qobject_cast<QAbstractButton*>(item->customView()))
        return closesScreen(button);
    return closesScreen(item->title().isEmpty() ? item->accessibilityLabel() : item->title());
}

void pressItem(BarButtonItem* item)
{
    QWidget* custom = item->customView();
    // Clicking the custom button runs whatever that button is connected to, which need not be the
    // item's action.
    if (auto* button = qobject_cast<QAbstractButton*>(custom)) {
        button->click();
        return;
    }
    // A view of several buttons (a web page's back and close) is pressed by
    // its first shown one, the one that leads back.
    if (custom) {
        for (auto* button : custom->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
            if (button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    // With no clickable custom view, the item's own action runs, and only if the item is enabled.
    item->trigger();
}

// Esc and Alt+Left do what a pushed screen's back item does; Esc presses a
// presented screen's cancel or close item, or a cancel button it put into its bar.
bool navigationKeys(QWidget* window, QKeyEvent* event)
{
    // The keypad flag is stripped so a keypad arrow counts too; any other extra modifier means the
    // key is not handled here.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool esc = event->key() == Qt::Key_Escape && mods == Qt::NoModifier;
    const bool altLeft = event->key() == Qt::Key_Left && mods == Qt::AltModifier;
    auto* w = qobject_cast<Window*>(window);
    ViewController* root = w ? w->rootViewController() : nullptr;
    // Only a platform Window that has a root screen is handled; returning false leaves the key
    // unhandled here.
    if ((!esc && !altLeft) || !root)
        return false;
    // The key acts on the frontmost presented screen and the deepest stack inside it. For example,
    // a tab bar presenting a navigation controller with three screens acts on that stack's third
    // screen.
    ViewController* top = root->topmostPresented();
    NavigationController* nav = innermostNavigation(top);
    ViewController* shown = nav ? nav->topViewController() : top;
    // During a slide the key is swallowed, so repeated presses cannot start another pop before
    // this one ends.
    if (nav && nav->isTransitioning())
        return true;
    // For a pushed screen the order is: the visible back button, then an enabled left item, then a
    // plain pop if the swipe gesture is on. With the bar hidden, only the last applies.
    if (nav && nav->viewControllers().size() > 1) {
        NavigationItem* item = shown->navigationItem();
        if (!nav->isNavigationBarHidden()) {
            Button* back = nav->navigationBar()->backButton();
            if (back->isVisible() && back->isEnabled()) {
                back->click();
                return true;
            }
            if (BarButtonItem* left = item->leftBarButtonItem(); left && left->isEnabled()) {
                pressItem(left);
                return true;
            }
        }
        if (nav->interactivePopGestureEnabled()) {
            nav->popViewControllerAnimated(true);
            return true;
        }
        return false;
    }
    // Only Esc closes a presented screen, and only through an item or bar button whose label is
    // one of the close words; Alt+Left does nothing here.
    if (esc && shown && top->presentingViewController()) {
        NavigationItem* item = shown->navigationItem();
        for (BarButtonItem* side : {item->leftBarButtonItem(), item->rightBarButtonItem()}) {
            if (closesScreen(side)) {
                pressItem(side);
                return true;
            }
        }
        // A screen that puts its own cancel button into the bar (a search field beside it).
        if (nav && !nav->isNavigationBarHidden()) {
            // Only direct children of the bar are searched.
            for (auto* button : nav->navigationBar()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
                if (button->isVisible() && button->isEnabled() && closesScreen(button)) {
                    button->click();
                    return true;
                }
            }
        }
    }
    return false;
}

}

NavigationController::NavigationController(ViewController* root, QObject* parent)
    : ViewController(parent)
{
    // The handler finds the stack from the window at key time, so one registration serves every
    // controller.
    static bool keysInstalled = false;
    if (!keysInstalled) {
        keysInstalled = true;
        KeyCommands::addHandler(KeyCommands::Screens, navigationKeys);
    }
    if (root) {
        // The root becomes a child and the bottom of the stack without any transition, since
        // nothing is on screen yet.
        addChildViewController(root);
        m_stack << root;
    }
    // The filter sees every event in the application, so a press on any widget inside this view
    // can be noticed; it never consumes the event.
    qApp->installEventFilter(this);
}

void NavigationController::loadView()
{
    // m_content holds the screens' views; the bar is created after it, so it starts above them.
    auto* v = new View;
    v->setBackgroundColor(Qt::white);
    m_content = new QWidget(v);
    m_bar = new NavigationBar(v);
    setView(v);
    // Binding the bar here picks up whatever was pushed before the view existed.
    updateBar();
}

NavigationBar* NavigationController::navigationBar()
{
    // Calling view() loads the view if needed, so the bar exists before it is returned.
    view();
    return m_bar;
}

QList<ViewController*> NavigationController::viewControllers() const
{
    QList<ViewController*> out;
    // Null entries from deleted screens are skipped, so indexes here can differ from those in
    // m_stack.
    for (const auto& p : m_stack)
        if (p)
            out << p.data();
    return out;
}

ViewController* NavigationController::topViewController() const
{
    for (int i = m_stack.size() - 1; i >= 0; --i)
        if (m_stack[i])
            return m_stack[i].data();
    return nullptr;
}

ViewController* NavigationController::visibleViewController() const
{
    if (presentedViewController())
        return presentedViewController();
    return topViewController();
}

QList<ViewController*> NavigationController::childViewControllersForAppearance() const
{
    if (ViewController* top = topViewController())
        return {top};
    return {};
}

QRectF NavigationController::frameForChild(ViewController* vc) const
{
    // Before the view loads, the default window size is used. For example, 375 x 667 gives a child
    // frame of 375 x 603 below the 64-point bar.
    const QSizeF size = isViewLoaded() ? QSizeF(const_cast<NavigationController*>(this)->view()->size())
                                       : QSizeF(Window::defaultSize());
    qreal top = 0;
    // A screen that extends under the top edge gets the full height and lies beneath the bar.
    if (!m_barHidden && !(vc->edgesForExtendedLayout() & RectEdgeTop))
        top = NavigationBar::kTotalHeight;
    return QRectF(0, top, size.width(), size.height() - top);
}

void NavigationController::layoutChildViews()
{
    if (!m_content)
        return;
    m_content->setGeometry(view()->rect());
    m_bar->setGeometry(0, 0, view()->width(), NavigationBar::kTotalHeight);
    m_bar->setVisible(!m_barHidden);
    m_bar->raise();
    // During a slide the animation owns both views' positions; laying out the top view now would
    // snap it into place mid-slide.
    if (isTransitioning())
        return;
    if (ViewController* top = topViewController()) {
        View* v = top->view();
        if (v->parent() != m_content)
            v->setParent(m_content);
        v->setGeometry(frameForChild(top).toRect());
        v->show();
        top->layoutViewNow();
    }
}

void NavigationController::updateBar()
{
    if (!m_bar)
        return;
    ViewController* top = topViewController();
    ViewController* below = nullptr;
    const QList<ViewController*> list = viewControllers();
    if (list.size() >= 2)
        below = list[list.size() - 2];
    QString backTitle;
    if (below) {
        // The back title is the title of the lower screen's back item if it has one, else that
        // screen's title. For example, a screen pushed over one titled Settings shows Settings
        // beside the chevron.
        BarButtonItem* back = below->navigationItem()->backBarButtonItem();
        backTitle = back ? back->title() : below->navigationItem()->title();
    }
    m_bar->showItem(top ? top->navigationItem() : nullptr, below ? below->navigationItem() : nullptr,
                    backTitle, [this] { popViewControllerAnimated(true); });
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    Q_UNUSED(animated);
    if (m_barHidden == hidden)
        return;
    m_barHidden = hidden;
    // When the view is not loaded, the flag takes effect at the next layout.
    if (isViewLoaded())
        layoutChildViews();
}

void NavigationController::finishTransition()
{
    // Every stack change calls this first, so a running slide is asked to finish before the next
    // change begins.
    if (m_running)
        m_running->finishNow();
}

void NavigationController::transition(ViewController* from, ViewController* to, bool push,
                                      bool animated, QList<ViewController*> removed,
                                      std::function<void()> completion)
{
    // Loading the view first makes sure m_content and m_bar exist.
    view();
    const bool onScreen = isOnScreen();
    if (to) {
        View* v = to->view();
        v->setParent(m_content);
        v->setGeometry(frameForChild(to).toRect());
        v->show();
        v->raise();
    }
    // On a pop the leaving view is raised over the incoming one, so it slides off on top; on a
    // push the incoming view, raised above, covers it.
    if (from && from->isViewLoaded() && !push)
        from->view()->raise();
    // The bar's items belong to the screen that goes: keys left on one of
    // them (a click on the back item takes them) go with it, so that the
    // screen shown gets its own keys back.
    if (QWidget* focus = QApplication::focusWidget(); focus && m_bar->isAncestorOf(focus))
        Accessibility::clearFocus(focus);
    // Appearance calls are bracketed only while on screen; the matching end calls come in done.
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    if (to)
        to->layoutViewNow();
    updateBar();
    m_bar->raise();
    if (Window* w = Window::forView(view()))
        w->updateStatusBarStyle();

    QPointer<ViewController> fromPtr = from;
    QPointer<ViewController> toPtr = to;
    QList<QPointer<ViewController>> gone;
    for (ViewController* r : removed)
        gone << r;
    // The width is read once. On a push 375 wide, at p 0.5 the old view is at x -63 and the new
    // one at 188; at p 1 they are at -125 and 0. A pop runs the mirror image.
    const int width = view()->width();
    auto step = [fromPtr, toPtr, push, width](double p) {
        const int fromX = push ? -qRound(width / 3.0 * p) : qRound(width * p);
        const int toX = push ? qRound(width * (1 - p)) : -qRound(width / 3.0 * (1 - p));
        // fromPtr != toPtr covers setViewControllers keeping the same top, where only that one
        // view moves.
        if (fromPtr && fromPtr->isViewLoaded() && fromPtr != toPtr)
            fromPtr->view()->move(fromX, fromPtr->view()->y());
        if (toPtr && toPtr->isViewLoaded())
            toPtr->view()->move(toX, toPtr->view()->y());
    };
    // The QPointer captures let a screen deleted mid-slide be skipped instead of touched.
    auto done = [this, fromPtr, toPtr, gone, onScreen, completion] {
        if (fromPtr && fromPtr != toPtr && fromPtr->isViewLoaded())
            fromPtr->view()->hide();
        if (onScreen) {
            if (fromPtr && fromPtr != toPtr)
                fromPtr->endAppearanceTransition();
            if (toPtr)
                toPtr->endAppearanceTransition();
            if (Window* w = Window::forView(view()))
                w->screenDidAppear();
        }
        // Removed screens are unlinked only after the slide, so their views stay visible while
        // moving out. A screen whose QObject parent is this controller is deleted later; any other
        // only has its view detached.
        for (const auto& g : gone) {
            if (!g)
                continue;
            removeChildViewController(g.data());
            if (g->isViewLoaded()) {
                g->view()->hide();
                if (g->parent() != this)
                    g->view()->setParent(nullptr);
            }
            if (g->parent() == this)
                g->deleteLater();
        }
        if (completion)
            completion();
        // The signal is emitted after the caller's completion has run.
        if (toPtr)
            emit didShowViewController(toPtr.data());
    };
    m_running = Animation::run(this, animated ? kTransitionSeconds : 0, step, done);
    // Input to this view is blocked while the slide runs.
    TransitionInputBlocker::blockWhile(view(), m_running);
}

void NavigationController::pushViewController(ViewController* vc, bool animated,
                                              std::function<void()> completion)
{
    // A screen already in the stack is ignored rather than pushed twice.
    if (!vc || m_stack.contains(vc))
        return;
    finishTransition();
    ViewController* from = topViewController();
    addChildViewController(vc);
    m_stack << vc;
    // Without a view the screen is only recorded; layoutChildViews shows it once the view loads.
    if (!isViewLoaded()) {
        if (completion)
            completion();
        return;
    }
    transition(from, vc, true, animated, {}, std::move(completion));
}

QList<ViewController*> NavigationController::popTo(int index, bool animated,
                                                   std::function<void()> completion)
{
    finishTransition();
    // Nulls are dropped first, so index counts live screens, as viewControllers() does.
    m_stack.removeAll(nullptr);
    QList<ViewController*> removed;
    // When the index is out of range or already the top, nothing is popped and completion still
    // runs. For example, a one-screen stack with index 0 returns here.
    if (index < 0 || index >= m_stack.size() - 1) {
        if (completion)
            completion();
        return removed;
    }
    ViewController* from = topViewController();
    // removed is built by prepending, so its last element is the screen that was on top.
    while (m_stack.size() > index + 1)
        removed.prepend(m_stack.takeLast().data());
    ViewController* to = topViewController();
    if (!isViewLoaded()) {
        for (ViewController* r : removed) {
            removeChildViewController(r);
            if (r->parent() == this)
                r->deleteLater();
        }
        if (completion)
            completion();
        return removed;
    }
    transition(from, to, false, animated, removed, std::move(completion));
    return removed;
}

ViewController* NavigationController::popViewControllerAnimated(bool animated,
                                                                std::function<void()> completion)
{
    const QList<ViewController*> r = popTo(int(viewControllers().size()) - 2, animated,
                                           std::move(completion));
    // The last removed screen is the old top; the result is null when nothing was popped, as on
    // the root.
    return r.isEmpty() ? nullptr : r.last();
}

QList<ViewController*> NavigationController::popToRootViewControllerAnimated(
    bool animated, std::function<void()> completion)
{
    return popTo(0, animated, std::move(completion));
}

QList<ViewController*> NavigationController::popToViewController(ViewController* vc, bool animated,
                                                                 std::function<void()> completion)
{
    // A screen not in the stack gives index -1, which popTo treats as nothing to do.
    return popTo(int(viewControllers().indexOf(vc)), animated, std::move(completion));
}

void NavigationController::setViewControllers(const QList<ViewController*>& vcs, bool animated)
{
    finishTransition();
    ViewController* from = topViewController();
    QList<ViewController*> removed;
    // Screens kept across the change are not in removed, even if their order changes.
    for (ViewController* old : viewControllers())
        if (!vcs.contains(old))
            removed << old;
    m_stack.clear();
    for (ViewController* vc : vcs) {
        addChildViewController(vc);
        m_stack << vc;
    }
    if (!isViewLoaded()) {
        for (ViewController* r : removed) {
            removeChildViewController(r);
            if (r->parent() == this)
                r->deleteLater();
        }
        return;
    }
    // This always slides as a push, from the old top to the new one.
    transition(from, topViewController(), true, animated, removed, {});
}

bool NavigationController::eventFilter(QObject* watched, QEvent* event)
{
    // The cheap checks come first; the filter returns false on every path, so presses and releases
    // still reach their widgets.
    if (!m_swipeBack || !isViewLoaded() || viewControllers().size() < 2 || isTransitioning())
        return false;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Only presses inside this controller's own visible view count, with positions mapped into it
    // from global coordinates.
    if (!w || !(w == view() || view()->isAncestorOf(w)) || !view()->isVisible())
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint pos = view()->mapFromGlobal(me->globalPosition().toPoint());
    if (type == QEvent::MouseButtonPress) {
        // A press starts a swipe only in the 20-point left strip below the 64-point bar, so
        // presses on the bar's back button do not start one.
        m_swiping = pos.x() <= kSwipeEdge && pos.y() >= NavigationBar::kTotalHeight;
        m_swipeStart = pos;
    } else if (m_swiping) {
        m_swiping = false;
        // Only horizontal travel counts. A press at x 5 released at x 70 travels 65 and pops;
        // released at x 60 it travels 55 and does not.
        if (pos.x() - m_swipeStart.x() >= kSwipeDistance)
            popViewControllerAnimated(true);
    }
    return false;
}

} // namespace platform
