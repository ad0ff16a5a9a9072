#pragma once

#include "platform/ui/kernel/ViewController.h"

#include <functional>

// Child screens with items in a tab bar at the bottom. Selecting from code
// tells nobody; a tap on an item selects it and then runs the did-select
// callback (and signal).
namespace platform {

class TabBar;

class TabBarController : public ViewController {
    Q_OBJECT
public:
    explicit TabBarController(QObject* parent = nullptr);

    void setViewControllers(const QList<ViewController*>& vcs);
    QList<ViewController*> viewControllers() const;
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    ViewController* selectedViewController() const;
    void setSelectedViewController(ViewController* vc);
    TabBar* tabBar();
    void setDidSelect(std::function<void(ViewController*)> fn) { m_didSelect = std::move(fn); }

    QRectF frameForChild(ViewController* vc) const;

signals:
    void didSelectViewController(platform::ViewController* vc);

protected:
    void loadView() override;
    QList<ViewController*> childViewControllersForAppearance() const override;
    void layoutChildViews() override;

private:
    void select(int index);
    QList<QPointer<ViewController>> m_tabs;
    int m_selected = -1;
    TabBar* m_bar = nullptr;
    QWidget* m_content = nullptr;
    std::function<void(ViewController*)> m_didSelect;
};

} // namespace platform
