/*
 * Keeps the child screens, shows only the selected one in a content area above a 49-point TabBar,
 * and gives appearance calls only to that child. select is the one path that changes the
 * selection: it updates the bar and, once the view is loaded and on screen, wraps the switch in
 * disappear and appear transitions. The view and bar are made lazily in loadView, so until then
 * selection and child changes only update stored state.
 */
#include "platform/ui/navigation/TabBarController.h"

#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/navigation/TabBarItem.h"

namespace platform {

TabBarController::TabBarController(QObject* parent) : ViewController(parent)
{
}

void TabBarController::loadView()
{
    auto* v = new View;
    v->setBackgroundColor(Qt::white);
    m_content = new QWidget(v);
    m_bar = new TabBar(v);
    // Taps out of range are ignored; a real tap selects first, then runs the callback, then emits
    // the signal, so both see the new selection.
    connect(m_bar, &TabBar::tapped, this, [this](int index) {
        if (index < 0 || index >= m_tabs.size())
            return;
        select(index);
        ViewController* vc = selectedViewController();
        if (m_didSelect)
            m_didSelect(vc);
        emit didSelectViewController(vc);
    });
    setView(v);
    // Tabs set before the view was loaded get their items here.
    QList<TabBarItem*> items;
    for (const auto& t : m_tabs)
        items << t->tabBarItem();
    m_bar->setItems(items);
    m_bar->setSelectedIndex(m_selected);
}

TabBar* TabBarController::tabBar()
{
    // m_bar is only made in loadView, so the view is requested first.
    view();
    return m_bar;
}

void TabBarController::setViewControllers(const QList<ViewController*>& vcs)
{
    for (const auto& old : m_tabs) {
        // Screens kept in the new list are left alone; each dropped one gets a complete disappear
        // transition if on screen, is hidden and removed, and is deleted later only if this
        // controller is its parent.
        if (!old || vcs.contains(old.data()))
            continue;
        if (old->isOnScreen()) {
            old->beginAppearanceTransition(false, false);
            old->endAppearanceTransition();
        }
        if (old->isViewLoaded())
            old->view()->hide();
        removeChildViewController(old.data());
        if (old->parent() == this)
            old->deleteLater();
    }
    m_tabs.clear();
    QList<TabBarItem*> items;
    for (ViewController* vc : vcs) {
        addChildViewController(vc);
        m_tabs << vc;
        items << vc->tabBarItem();
    }
    if (m_bar)
        m_bar->setItems(items);
    // Reset so select(0) is not skipped as a repeat and finds no previous screen; an empty list
    // leaves nothing selected.
    m_selected = -1;
    if (!vcs.isEmpty())
        select(0);
}

QList<ViewController*> TabBarController::viewControllers() const
{
    QList<ViewController*> out;
    for (const auto& t : m_tabs)
        if (t)
            out << t.data();
    return out;
}

ViewController* TabBarController::selectedViewController() const
{
    return m_selected >= 0 && m_selected < m_tabs.size() ? m_tabs[m_selected].data() : nullptr;
}

void TabBarController::setSelectedIndex(int index)
{
    if (index >= 0 && index < m_tabs.size())
        select(index);
}

void TabBarController::setSelectedViewController(ViewController* vc)
{
    setSelectedIndex(int(viewControllers().indexOf(vc)));
}

void TabBarController::select(int index)
{
    // Reselecting the current tab sends no appearance calls.
    if (index == m_selected)
        return;
    ViewController* from = selectedViewController();
    m_selected = index;
    ViewController* to = selectedViewController();
    if (m_bar)
        m_bar->setSelectedIndex(index);
    // Before the view exists only the index and the bar change.
    if (!isViewLoaded())
        return;
    const bool onScreen = isOnScreen();
    // Both begin calls come before the layout that shows the new view, and both end calls after
    // the old one is hidden.
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, false);
        if (to)
            to->beginAppearanceTransition(true, false);
    }
    layoutChildViews();
    if (from && from->isViewLoaded())
        from->view()->hide();
    if (onScreen) {
        if (from)
            from->endAppearanceTransition();
        if (to)
            to->endAppearanceTransition();
    }
    // The window restyles its status bar once the selected screen has changed.
    if (Window* w = Window::forView(view()))
        w->updateStatusBarStyle();
}

QList<ViewController*> TabBarController::childViewControllersForAppearance() const
{
    if (ViewController* vc = selectedViewController())
        return {vc};
    return {};
}

QRectF TabBarController::frameForChild(ViewController* vc) const
{
    const QSizeF size = isViewLoaded() ? QSizeF(const_cast<TabBarController*>(this)->view()->size())
                                       : QSizeF(Window::defaultSize());
    qreal h = size.height();
    // A screen that does not extend under the bottom edge stops above the bar: a 375 by 667 view
    // gives it 375 by 618.
    if (!(vc->edgesForExtendedLayout() & RectEdgeBottom))
        h -= TabBar::kHeight;
    return QRectF(0, 0, size.width(), h);
}

void TabBarController::layoutChildViews()
{
    // Nothing to lay out before loadView has made the content area.
    if (!m_content)
        return;
    m_content->setGeometry(view()->rect());
    m_bar->setGeometry(0, view()->height() - TabBar::kHeight, view()->width(), TabBar::kHeight);
    m_bar->raise();
    if (ViewController* vc = selectedViewController()) {
        View* v = vc->view();
        // The selected view moves into the content area the first time it is shown.
        if (v->parent() != m_content)
            v->setParent(m_content);
        v->setGeometry(frameForChild(vc).toRect());
        v->show();
        vc->layoutViewNow();
    }
}

} // namespace platform
