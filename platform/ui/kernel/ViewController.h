#pragma once

#include "platform/ui/kernel/View.h"

#include <QAbstractButton>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

// A screen. Its view is created on first access (loadView, then viewDidLoad,
// then the after-load hooks); containers (navigation, tab bar, window,
// presentation) call the appearance callbacks in the platform's order:
// willDisappear(old), willAppear(new), layout, didDisappear(old), didAppear(new).
//
// Ownership: a container adopts (QObject parent) a screen that has no parent
// when it takes it, and deletes it later when the screen leaves; a screen
// that already had a parent is left to that owner.
namespace platform {

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;

class ViewController : public QObject {
    Q_OBJECT
public:
    enum Edge { RectEdgeNone = 0, RectEdgeTop = 1, RectEdgeLeft = 2, RectEdgeBottom = 4,
                RectEdgeRight = 8, RectEdgeAll = 15 };
    enum StatusBarStyle { StatusBarStyleDefault, StatusBarStyleLightContent };

    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    View* view();
    bool isViewLoaded() const { return !m_view.isNull(); }

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    NavigationItem* navigationItem();
    TabBarItem* tabBarItem();

    int edgesForExtendedLayout() const { return m_edges; }
    void setEdgesForExtendedLayout(int edges) { m_edges = edges; }
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyleDefault; }

    ViewController* parentViewController() const { return m_parentVC.data(); }
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;
    QList<ViewController*> childViewControllers() const;

    // Modal presentation over the whole window.
    void presentViewController(ViewController* vc, bool animated,
                               std::function<void()> completion = {});
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return m_presented.data(); }
    ViewController* presentingViewController() const { return m_presenting.data(); }

    QString className() const { return QString::fromLatin1(metaObject()->className()); }

    // The button that Return in any of the screen's one-line fields presses
    // while it is enabled and shown (a form's submit button), as a desktop
    // dialog's default button.
    void setDefaultButton(QAbstractButton* button) { m_defaultButton = button; }
    QAbstractButton* defaultButton() const { return m_defaultButton.data(); }
    // The default button of the nearest screen around a view, if any.
    static QAbstractButton* defaultButtonFor(const QWidget* view);

    // Runs after every screen's viewDidLoad (the app uses it to lay every
    // screen out between the bars).
    using Hook = std::function<void(ViewController*)>;
    static void addViewDidLoadHook(Hook hook);
    static void clearViewDidLoadHooks();

    // Screens created by class name.
    using Factory = std::function<ViewController*()>;
    static void registerClass(const QString& name, Factory factory);
    template <class T> static void registerClass(const QString& name)
    {
        registerClass(name, [] { return new T; });
    }
    static ViewController* createByName(const QString& name);   // none when unknown

    // For containers and the window.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isAppeared() const { return m_appearance == Appeared; }
    bool isOnScreen() const { return m_appearance == Appeared || m_appearance == Appearing; }
    void addChildViewController(ViewController* child);
    void removeChildViewController(ViewController* child);
    void layoutViewNow();            // viewWillLayoutSubviews + children + viewDidLayoutSubviews
    ViewController* topmostPresented();

signals:
    void titleChanged();

protected:
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    void setView(View* view);
    // Containers: the children that appear and disappear with this one, and
    // where they are placed.
    virtual QList<ViewController*> childViewControllersForAppearance() const { return {}; }
    virtual void layoutChildViews() {}

private:
    enum Appearance { Disappeared, Appearing, Appeared, Disappearing };
    void detachFromWindow();
    void restoreFocus();

    QPointer<View> m_view;
    QString m_title;
    NavigationItem* m_navigationItem = nullptr;
    TabBarItem* m_tabBarItem = nullptr;
    int m_edges = RectEdgeAll;
    Appearance m_appearance = Disappeared;
    bool m_appearAnimated = false;
    bool m_loading = false;
    QPointer<ViewController> m_parentVC;
    QList<QPointer<ViewController>> m_children;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    bool m_adoptedByPresenter = false;
    QPointer<QWidget> m_savedFocus;
    QPointer<QAbstractButton> m_defaultButton;     // its first responder while covered
    friend class Window;
};

} // namespace platform
