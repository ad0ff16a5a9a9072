#pragma once

#include "platform/ui/kernel/ViewController.h"

#include <QPointer>

// A stack of screens under a navigation bar. Transitions call the
// appearance callbacks in the platform's order and run the completion after
// the last of them; a transition started while another runs finishes the
// running one first. Popped screens that the controller adopted are deleted
// once the transition is over.
namespace platform {

class Animation;
class NavigationBar;

class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController* root = nullptr, QObject* parent = nullptr);

    void pushViewController(ViewController* vc, bool animated, std::function<void()> completion = {});
    ViewController* popViewControllerAnimated(bool animated, std::function<void()> completion = {});
    QList<ViewController*> popToRootViewControllerAnimated(bool animated,
                                                           std::function<void()> completion = {});
    QList<ViewController*> popToViewController(ViewController* vc, bool animated,
                                               std::function<void()> completion = {});
    void setViewControllers(const QList<ViewController*>& vcs, bool animated = false);
    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    ViewController* visibleViewController() const;

    NavigationBar* navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    bool interactivePopGestureEnabled() const { return m_swipeBack; }
    void setInteractivePopGestureEnabled(bool on) { m_swipeBack = on; }
    bool isTransitioning() const { return !m_running.isNull(); }
    void finishTransition();

    // Where a screen's view goes: under the bar unless it extends under it.
    QRectF frameForChild(ViewController* vc) const;

signals:
    void didShowViewController(platform::ViewController* vc);

protected:
    void loadView() override;
    QList<ViewController*> childViewControllersForAppearance() const override;
    void layoutChildViews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void transition(ViewController* from, ViewController* to, bool push, bool animated,
                    QList<ViewController*> removed, std::function<void()> completion);
    void updateBar();
    QList<ViewController*> popTo(int index, bool animated, std::function<void()> completion);

    QList<QPointer<ViewController>> m_stack;
    NavigationBar* m_bar = nullptr;
    QWidget* m_content = nullptr;
    bool m_barHidden = false;
    bool m_swipeBack = true;
    QPointer<Animation> m_running;
    QPoint m_swipeStart;
    bool m_swiping = false;
};

} // namespace platform
