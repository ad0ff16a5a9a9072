/*
 * Implements the controller's life: lazy view loading, child containment, the appearance states,
 * and modal presentation and dismissal with a vertical slide, plus a registry that builds
 * controllers by name. view() builds the view once and then runs viewDidLoad and the global hooks.
 * beginAppearanceTransition and endAppearanceTransition move each controller through Appearing,
 * Appeared, Disappearing and Disappeared, and recurse into childViewControllersForAppearance.
 * Presentation links host and presented controller through m_presenting and m_presented, animates
 * the presented view's y position, and blocks input to the window while that runs.
 */
#include "platform/ui/kernel/ViewController.h"

#include "platform/ui/accessibility/Accessibility.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/TransitionInputBlocker.h"
#include "platform/ui/kernel/ViewControllerInitialisers.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/navigation/TabBarItem.h"

#include <QApplication>
#include <QHash>
#include <vector>

namespace platform {

namespace {
std::vector<ViewController::Hook>& hooks()
{
    // Process-wide hooks, run in the order they were added, after each controller's viewDidLoad.
    static std::vector<ViewController::Hook> h;
    return h;
}
QHash<QString, ViewControllerInitialisers::Factory>& registry()
{
    // Maps a class name to a factory that takes an initialiser name and arguments.
    static QHash<QString, ViewControllerInitialisers::Factory> r;
    return r;
}
const QString kPlainInit = QStringLiteral("init");
const double kPresentSeconds = 0.3;
}

ViewController::ViewController(QObject* parent) : QObject(parent)
{
}

ViewController::~ViewController()
{
    // Children that belong to someone else keep their views.
    for (const auto& child : m_children) {
        // Children owned by another QObject only lose their views (hidden and unparented);
        // children owned by this are destroyed with it by QObject.
        if (child && child->parent() != this)
            child->detachFromWindow();
    }
    if (m_presented && m_presented->parent() != this)
        m_presented->detachFromWindow();
    // Clears the presenter's link, so it no longer refers to this controller.
    if (m_presenting && m_presenting->m_presented == this)
        m_presenting->m_presented = nullptr;
    // The view is a widget placed in a window rather than a QObject child of the controller, so it
    // is deleted here; a null pointer deletes nothing.
    delete m_view.data();
}

void ViewController::detachFromWindow()
{
    if (m_view) {
        m_view->hide();
        m_view->setParent(nullptr);
    }
    // The state is set without calling viewWillDisappear or viewDidDisappear.
    m_appearance = Disappeared;
}

View* ViewController::view()
{
    // m_loading stops reentry: a call to view() from loadView or viewDidLoad returns the current
    // view, even a null one, instead of loading again.
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        // If an override of loadView sets no view, a plain View takes its place.
        if (!m_view)
            setView(new View);
        m_view->m_controller = this;
        connect(m_view.data(), &View::resized, this, [this] {
            // Only a visible view is laid out on resize; a hidden one is laid out when it is shown
            // again, e.g. by layoutViewNow in presentation.
            if (m_view && m_view->isVisible())
                layoutViewNow();
        });
        viewDidLoad();
        // The hooks run after viewDidLoad, while m_loading is still true.
        for (const Hook& h : hooks())
            h(this);
        m_loading = false;
    }
    return m_view.data();
}

void ViewController::loadView()
{
    auto* v = new View;
    v->setBackgroundColor(Qt::transparent);
    setView(v);
}

void ViewController::setView(View* view)
{
    m_view = view;
    if (view) {
        view->m_controller = this;
        // Every view set here is first sized to Window::defaultSize, before any layout.
        view->resize(Window::defaultSize());
    }
}

void ViewController::setTitle(const QString& title)
{
    // An equal title emits nothing.
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
}

NavigationItem* ViewController::navigationItem()
{
    // Made once, owned by the controller, and kept in step with the title, which is also pushed to
    // it at once.
    if (!m_navigationItem) {
        m_navigationItem = new NavigationItem(this);
        connect(this, &ViewController::titleChanged, m_navigationItem,
                [this] { m_navigationItem->titleFromController(m_title); });
        m_navigationItem->titleFromController(m_title);
    }
    return m_navigationItem;
}

TabBarItem* ViewController::tabBarItem()
{
    if (!m_tabBarItem) {
        m_tabBarItem = new TabBarItem(this);
        connect(this, &ViewController::titleChanged, m_tabBarItem,
                [this] { m_tabBarItem->titleFromController(m_title); });
        m_tabBarItem->titleFromController(m_title);
    }
    return m_tabBarItem;
}

NavigationController* ViewController::navigationController() const
{
    // Starts from the parent, so the nearest NavigationController ancestor is found, never this
    // controller itself.
    for (ViewController* p = m_parentVC.data(); p; p = p->m_parentVC.data()) {
        if (auto* nav = qobject_cast<NavigationController*>(p))
            return nav;
    }
    return nullptr;
}

TabBarController* ViewController::tabBarController() const
{
    for (ViewController* p = m_parentVC.data(); p; p = p->m_parentVC.data()) {
        if (auto* tab = qobject_cast<TabBarController*>(p))
            return tab;
    }
    return nullptr;
}

QList<ViewController*> ViewController::childViewControllers() const
{
    QList<ViewController*> out;
    for (const auto& c : m_children)
        if (c)
            out << c.data();
    return out;
}

void ViewController::addChildViewController(ViewController* child)
{
    // Null, or already this controller's child: nothing happens. A child of another controller is
    // moved here.
    if (!child || child->m_parentVC == this)
        return;
    if (child->m_parentVC)
        child->m_parentVC->removeChildViewController(child);
    child->m_parentVC = this;
    // The QObject parent is set only when there is none, so an existing owner keeps ownership.
    if (!child->parent())
        child->setParent(this);
    m_children << child;
}

void ViewController::removeChildViewController(ViewController* child)
{
    if (!child)
        return;
    m_children.removeAll(child);
    // Destroyed children, which the QPointers hold as null, are dropped at the same time.
    m_children.removeAll(nullptr);
    if (child->m_parentVC == this)
        child->m_parentVC = nullptr;
}

void ViewController::layoutViewNow()
{
    if (!m_view)
        return;
    viewWillLayoutSubviews();
    layoutChildViews();
    viewDidLayoutSubviews();
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // Repeating a transition in the same direction is ignored, so viewWillAppear runs once per
        // appearance.
        if (m_appearance == Appeared || m_appearance == Appearing)
            return;
        // The view is loaded before viewWillAppear.
        view();
        m_appearance = Appearing;
        m_appearAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == Disappeared || m_appearance == Disappearing)
            return;
        // A covered screen gives up the keyboard focus (Return would press
        // its focused control again under the screen that covers it), and
        // gets it back when it shows again.
        QWidget* focus = QApplication::focusWidget();
        if (m_view && focus && m_view->isAncestorOf(focus)) {
            m_savedFocus = focus;
            Accessibility::clearFocus(focus);
        }
        m_appearance = Disappearing;
        m_appearAnimated = animated;
        viewWillDisappear(animated);
    }
    // Children begin after their parent's own callback.
    for (ViewController* c : childViewControllersForAppearance())
        c->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance == Appearing) {
        m_appearance = Appeared;
        // Focus is restored before viewDidAppear runs.
        restoreFocus();
        viewDidAppear(m_appearAnimated);
    } else if (m_appearance == Disappearing) {
        m_appearance = Disappeared;
        viewDidDisappear(m_appearAnimated);
    } else {
        // Without a transition in progress, nothing happens, and the children are not visited.
        return;
    }
    for (ViewController* c : childViewControllersForAppearance())
        c->endAppearanceTransition();
}

QAbstractButton* ViewController::defaultButtonFor(const QWidget* view)
{
    // Walks outward from the widget; the first enclosing controller's view that has a default
    // button wins, so an inner screen's button beats an outer one.
    for (const QWidget* w = view; w; w = w->parentWidget()) {
        auto* v = qobject_cast<const View*>(w);
        if (ViewController* vc = v ? v->viewController() : nullptr) {
            if (vc->defaultButton())
                return vc->defaultButton();
        }
    }
    return nullptr;
}

void ViewController::restoreFocus()
{
    QPointer<QWidget> focus = m_savedFocus;
    m_savedFocus = nullptr;
    // Restores only a widget that still exists inside the view and is visible, enabled and
    // focusable, and only when no widget has focus.
    if (!focus || !m_view || !m_view->isAncestorOf(focus) || !focus->isVisible() || !focus->isEnabled()
        || focus->focusPolicy() == Qt::NoFocus || QApplication::focusWidget())
        return;
    focus->setFocus(Qt::OtherFocusReason);
}

ViewController* ViewController::topmostPresented()
{
    ViewController* vc = this;
    while (vc->m_presented)
        vc = vc->m_presented.data();
    return vc;
}

void ViewController::presentViewController(ViewController* vc, bool animated,
                                           std::function<void()> completion)
{
    if (!vc)
        return;
    ViewController* host = this;
    // The host is the root of the parent chain, then the last screen it presented. For example, a
    // child of a navigation controller that has presented A hands the new screen to A.
    while (host->m_parentVC)
        host = host->m_parentVC.data();
    host = host->topmostPresented();
    Window* window = host->isViewLoaded() ? Window::forView(host->view()) : nullptr;
    if (!window)
        window = Window::keyWindow();
    // With no window at all, nothing is presented and the completion never runs.
    if (!window)
        return;

    vc->m_presenting = host;
    host->m_presented = vc;
    if (!vc->parent()) {
        vc->setParent(host);
        // A controller with no owner is owned by its host and flagged, so that dismissal deletes
        // it.
        vc->m_adoptedByPresenter = true;
    }
    View* v = vc->view();
    v->setParent(window);
    // The view fills the window; overlays are raised again after show so that they stay above it.
    v->setGeometry(window->rect());
    window->raiseOverlays();

    // The host begins disappearing before the new screen begins appearing.
    host->beginAppearanceTransition(false, animated);
    vc->beginAppearanceTransition(true, animated);
    v->show();
    window->raiseOverlays();
    vc->layoutViewNow();
    const int h = window->height();
    QPointer<ViewController> hostPtr = host;
    QPointer<ViewController> vcPtr = vc;
    // The view slides from y = h to 0 over 0.3 s, or at once; with h = 800 and p = 0.25, y is 600.
    const QPointer<Animation> presenting = Animation::run(vc, animated ? kPresentSeconds : 0,
                   [vcPtr, h](double p) {
                       if (vcPtr && vcPtr->m_view)
                           vcPtr->m_view->move(0, qRound(h * (1.0 - p)));
                   },
                   [hostPtr, vcPtr, completion] {
                       // The host finishes disappearing and is hidden, the new screen finishes
                       // appearing, the window hears screenDidAppear, then the caller's completion
                       // runs; the QPointers skip controllers already destroyed.
                       if (hostPtr) {
                           hostPtr->endAppearanceTransition();
                           if (hostPtr->m_view)
                               hostPtr->m_view->hide();
                       }
                       if (vcPtr) {
                           vcPtr->endAppearanceTransition();
                           if (Window* w = vcPtr->m_view ? Window::forView(vcPtr->m_view) : nullptr)
                               w->screenDidAppear();
                       }
                       if (completion)
                           completion();
                   });
    TransitionInputBlocker::blockWhile(window, presenting);
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    ViewController* target = nullptr;
    // This controller's presented screen is dismissed; failing that, this controller's root, when
    // something presented it.
    if (m_presented) {
        target = m_presented.data();
    } else {
        ViewController* root = this;
        while (root->m_parentVC)
            root = root->m_parentVC.data();
        if (root->m_presenting)
            target = root;
    }
    if (!target) {
        // With nothing to dismiss, the completion runs at once.
        if (completion)
            completion();
        return;
    }
    // Anything presented above the target goes with it, without animation.
    if (target->m_presented)
        target->m_presented->dismissViewControllerAnimated(false);

    ViewController* presenting = target->m_presenting.data();
    // The presenter is shown beneath the target, so it is revealed as the target slides down.
    if (presenting && presenting->m_view)
        presenting->m_view->show();
    if (presenting && presenting->m_view)
        presenting->m_view->lower();
    target->beginAppearanceTransition(false, animated);
    if (presenting) {
        presenting->beginAppearanceTransition(true, animated);
        presenting->layoutViewNow();
    }
    QPointer<ViewController> tPtr = target;
    QPointer<ViewController> pPtr = presenting;
    // The target moves from y = 0 to its own height h.
    const int h = target->m_view ? target->m_view->height() : 0;
    QWidget* window = target->m_view ? target->m_view->window() : nullptr;
    const QPointer<Animation> dismissing = Animation::run(target, animated ? kPresentSeconds : 0,
                   [tPtr, h](double p) {
                       if (tPtr && tPtr->m_view)
                           tPtr->m_view->move(0, qRound(h * p));
                   },
                   [tPtr, pPtr, completion] {
                       if (tPtr) {
                           // detachFromWindow sets the state to Disappeared, so it is set back to
                           // Disappearing for endAppearanceTransition to deliver viewDidDisappear.
                           tPtr->detachFromWindow();
                           tPtr->m_appearance = Disappearing;
                           tPtr->endAppearanceTransition();
                           tPtr->m_presenting = nullptr;
                           // Only a controller adopted at presentation is deleted, later through
                           // the event loop.
                           if (tPtr->m_adoptedByPresenter)
                               tPtr->deleteLater();
                       }
                       if (pPtr) {
                           // The link is cleared before the presenter finishes appearing.
                           pPtr->m_presented = nullptr;
                           pPtr->endAppearanceTransition();
                           if (Window* w = pPtr->m_view ? Window::forView(pPtr->m_view) : nullptr)
                               w->screenDidAppear();
                       }
                       if (completion)
                           completion();
                   });
    TransitionInputBlocker::blockWhile(window, dismissing);
}

void ViewController::addViewDidLoadHook(Hook hook)
{
    hooks().push_back(std::move(hook));
}

void ViewController::clearViewDidLoadHooks()
{
    hooks().clear();
}

void ViewController::registerClass(const QString& name, Factory factory)
{
    registry().insert(name, [factory = std::move(factory)](const QString& initialiser, const QVariantList& arguments) {
        // The wrapped factory answers only "init" with no arguments; any other initialiser yields
        // nullptr.
        return initialiser == kPlainInit && arguments.isEmpty() ? factory() : nullptr;
    });
}

ViewController* ViewController::createByName(const QString& name)
{
    return ViewControllerInitialisers::createByName(name, kPlainInit);
}

void ViewControllerInitialisers::registerClass(const QString& name, Factory factory)
{
    // Both registerClass functions share one registry, so a later registration under the same name
    // replaces the earlier one.
    registry().insert(name, std::move(factory));
}

ViewController* ViewControllerInitialisers::createByName(const QString& name, const QString& initialiser,
                                                         const QVariantList& arguments)
{
    const auto it = registry().constFind(name);
    // An unknown name gives nullptr.
    return it == registry().constEnd() ? nullptr : (*it)(initialiser, arguments);
}

} // namespace platform
