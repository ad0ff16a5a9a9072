// Tab and Shift-Tab: Qt's focus chain, kept inside what is in front.
#include "platform/ui/kernel/FocusChain.h"

#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/OverlayView.h"

#include <QHash>
#include <QVariant>
#include <QWidget>
#include <functional>

namespace platform {

namespace {

const char* const kLeads = "platformLeadsChildFocus";
const char* const kKeeps = "platformKeepsKeyboard";

bool keepsKeys(QWidget* view)
{
    if (auto* overlay = qobject_cast<OverlayView*>(view))
        return overlay->holdsKeyboard();
    return FocusChain::keepsKeyboard(view);
}

// The topmost shown view under `view` that keeps the keys, looking from the
// top of the stacking order down: a sheet a screen put into its own view
// counts as much as one on the window. A presented screen is in front
// unless something inside it is.
QWidget* topmostKeeper(QWidget* view, QWidget* presented)
{
    const QObjectList children = view->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (!child || child->isWindow() || child->isHidden())
            continue;
        if (keepsKeys(child))
            return child;
        if (QWidget* inner = topmostKeeper(child, presented))
            return inner;
        if (child == presented)
            return presented;
    }
    return nullptr;
}

QWidget* deepestProxy(QWidget* w)
{
    QWidget* proxy = w->focusProxy();
    while (proxy && proxy->focusProxy())
        proxy = proxy->focusProxy();
    return proxy;
}

// Qt's own test for a Tab stop, compound widgets (a view whose focus goes to
// a child) included.
bool takesTab(QWidget* test, QWidget* from, QWidget* window, bool forward)
{
    QWidget* proxy = deepestProxy(test);
    const Qt::FocusPolicy policy = proxy ? proxy->focusPolicy() : test->focusPolicy();
    if ((policy & Qt::TabFocus) != Qt::TabFocus)
        return false;
    if (proxy && (forward ? proxy->isAncestorOf(test) : test->isAncestorOf(proxy)))
        return false;
    return test->isVisibleTo(window) && test->isEnabled() && from != proxy;
}

// Where Tab enters the views that lead their children and name an entry.
QHash<const QWidget*, std::function<QWidget*(bool)>>& entries()
{
    static QHash<const QWidget*, std::function<QWidget*(bool)>> views;
    return views;
}

// Reached through a view that leads its children, never directly.
bool ledByAnother(QWidget* test, QWidget* window)
{
    for (QWidget* p = test->parentWidget(); p && p != window; p = p->parentWidget())
        if (FocusChain::leadsChildren(p) && (p->focusPolicy() & Qt::TabFocus))
            return true;
    return false;
}

}

QWidget* FocusChain::front(QWidget* window)
{
    if (!window)
        return nullptr;
    QWidget* presented = nullptr;
    if (auto* w = qobject_cast<Window*>(window)) {
        ViewController* root = w->rootViewController();
        ViewController* top = root ? root->topmostPresented() : nullptr;
        if (top && top != root && top->isViewLoaded())
            presented = top->view();
    }
    return topmostKeeper(window, presented);
}

QWidget* FocusChain::next(QWidget* from, bool forward)
{
    if (!from)
        return nullptr;
    QWidget* window = from->window();
    QWidget* inFront = front(window);
    const bool passOwn = leadsChildren(from) && (from->focusPolicy() & Qt::TabFocus);
    QWidget* found = nullptr;
    // As Qt walks: forward to the first stop, backward to the last one
    // before coming round to `from` again.
    for (QWidget* test = from->nextInFocusChain(); test && test != from; test = test->nextInFocusChain()) {
        if (test->window() != window || (passOwn && from->isAncestorOf(test)))
            continue;
        if (inFront && test != inFront && !inFront->isAncestorOf(test))
            continue;
        if (!takesTab(test, from, window, forward) || ledByAnother(test, window))
            continue;
        found = test;
        if (forward)
            break;
    }
    return found;
}

bool FocusChain::move(QWidget* from, bool forward)
{
    if (QWidget* to = next(from, forward)) {
        if (const auto entry = entries().value(to))
            if (QWidget* control = entry(forward))
                to = control;
        to->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // Nothing else to reach in front: the key stays there all the same.
    return from && front(from->window()) != nullptr;
}

namespace {

QWidget* firstIn(QWidget* view, const std::function<bool(QWidget*)>& wanted)
{
    if (!view)
        return nullptr;
    QWidget* window = view->window();
    for (QWidget* test = view->nextInFocusChain(); test && test != view; test = test->nextInFocusChain()) {
        if (!view->isAncestorOf(test) || !wanted(test))
            continue;
        if (takesTab(test, view, window, true) && !ledByAnother(test, window))
            return test;
    }
    return nullptr;
}

}

QWidget* FocusChain::firstList(QWidget* view)
{
    return firstIn(view, [](QWidget* test) {
        return test->inherits("platform::TableView") || test->inherits("platform::CollectionView");
    });
}

QWidget* FocusChain::firstControl(QWidget* view)
{
    return firstIn(view, [](QWidget*) { return true; });
}

void FocusChain::setLeadsChildren(QWidget* view, std::function<QWidget*(bool forward)> entry)
{
    if (!view)
        return;
    view->setProperty(kLeads, true);
    if (!entry)
        return;
    if (!entries().contains(view))
        QObject::connect(view, &QObject::destroyed, [view] { entries().remove(view); });
    entries().insert(view, std::move(entry));
}

bool FocusChain::leadsChildren(const QWidget* view)
{
    return view && view->property(kLeads).toBool();
}

void FocusChain::setKeepsKeyboard(QWidget* view)
{
    if (view)
        view->setProperty(kKeeps, true);
}

bool FocusChain::keepsKeyboard(const QWidget* view)
{
    return view && view->property(kKeeps).toBool();
}

} // namespace platform
