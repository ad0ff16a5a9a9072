/*
 * Checks the order in which screens get their load and appearance calls through navigation pushes
 * and pops, modal presentation, root switches and tab changes. Each Screen appends "name.call" to
 * one shared log, so the order across several screens can be read off a single list and compared
 * whole. The fixture empties the log, puts the clock under manual control and makes a fresh window
 * key before each test. After each test it deletes the window, runs pending events and switches
 * animation off.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/testing/TestDriver.h"

#include <QPointer>

using namespace platform;

namespace {

// Shared by every Screen and every test; cleared before each checked step so only that step's
// calls are compared.
QStringList g_log;

class Screen : public ViewController {
public:
    // Setting a title does not load the view, as the first test checks.
    explicit Screen(const QString& name) : m_name(name) { setTitle(name); }
    QString m_name;

protected:
    void viewDidLoad() override { g_log << m_name + ".didLoad"; }
    void viewWillAppear(bool) override { g_log << m_name + ".willAppear"; }
    void viewDidAppear(bool) override { g_log << m_name + ".didAppear"; }
    void viewWillDisappear(bool) override { g_log << m_name + ".willDisappear"; }
    void viewDidDisappear(bool) override { g_log << m_name + ".didDisappear"; }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        Clock::setManual(0);
        window = new Window;
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Pending events are run here so that work posted while the window is torn down finishes
        // inside this test.
        delete window;
        TestDriver::processEvents();
        // The push test turns animation on; turning it off keeps later tests from starting with it
        // on.
        Animation::setEnabled(false);
        Clock::reset();
    }
    Window* window = nullptr;
};

} // namespace

TEST_F(LifecycleTest, ViewIsCreatedOnFirstAccessOnly)
{
    auto* s = new Screen("A");
    s->setTitle("set before loading");
    EXPECT_FALSE(s->isViewLoaded());
    EXPECT_TRUE(g_log.isEmpty());
    // The second access must not load again: the log holds one didLoad.
    s->view();
    s->view();
    EXPECT_EQ(g_log, QStringList{"A.didLoad"});
    delete s;
}

TEST_F(LifecycleTest, PushAndPopCallInPlatformOrderAnimatedOrNot)
{
    // Both passes expect the same call order; only the completion's timing differs.
    for (bool animated : {false, true}) {
        // Clearing the root and running events discards the previous pass's stack before the log
        // is emptied.
        window->setRootViewController(nullptr);
        TestDriver::processEvents();
        g_log.clear();
        Animation::setEnabled(animated);
        auto* a = new Screen("A");
        auto* nav = new NavigationController(a);
        window->setRootViewController(nav);
        EXPECT_EQ(g_log, (QStringList{"A.didLoad", "A.willAppear", "A.didAppear"}));

        g_log.clear();
        auto* b = new Screen("B");
        bool pushed = false;
        nav->pushViewController(b, true, [&] {
            g_log << "completion";
            pushed = true;
        });
        // An animated push has not called its completion yet; advancing the manual clock by 400
        // lets it finish.
        if (animated) {
            EXPECT_FALSE(pushed);
            Clock::advance(400);
        }
        // Both willX calls come before both didX calls, and the completion runs after all of them.
        EXPECT_EQ(g_log, (QStringList{"B.didLoad", "A.willDisappear", "B.willAppear",
                                      "A.didDisappear", "B.didAppear", "completion"}));
        // B lies between the navigation bar and the window's bottom.
        ViewController::addViewDidLoadHook(
            [](ViewController* vc) { vc->setEdgesForExtendedLayout(ViewController::RectEdgeNone); });
        // With the hook, C does not extend under the bar: in a 375 by 667 window it starts 64
        // down, so it is 603 tall.
        auto* c = new Screen("C");
        nav->pushViewController(c, false);
        EXPECT_EQ(c->view()->geometry(), QRect(0, 64, 375, 667 - 64));
        // Without clearing, the hook would also change every screen loaded later, including in the
        // next pass.
        ViewController::clearViewDidLoadHooks();

        g_log.clear();
        QPointer<ViewController> popped = c;
        // B, in the middle of the stack, gets no calls; only the leaving top and the new top do.
        nav->popToRootViewControllerAnimated(true, [&] { g_log << "completion"; });
        Clock::advance(400);
        EXPECT_EQ(g_log, (QStringList{"C.willDisappear", "A.willAppear", "C.didDisappear",
                                      "A.didAppear", "completion"}));
        EXPECT_EQ(nav->viewControllers(), QList<ViewController*>{a});
        TestDriver::processEvents();
        EXPECT_TRUE(popped.isNull()) << "a popped screen the stack adopted is deleted";
    }
}

TEST_F(LifecycleTest, ModalPresentAndDismissWithCompletionAfterCallbacks)
{
    auto* a = new Screen("A");
    window->setRootViewController(new NavigationController(a));
    g_log.clear();
    auto* m = new Screen("M");
    auto* modalNav = new NavigationController(m);
    a->presentViewController(modalNav, true, [] { g_log << "presented"; });
    EXPECT_EQ(g_log, (QStringList{"A.willDisappear", "M.didLoad", "M.willAppear",
                                  "A.didDisappear", "M.didAppear", "presented"}));
    // The presentation is recorded on a's navigation controller, not on a itself.
    EXPECT_EQ(a->navigationController()->presentedViewController(), modalNav);
    EXPECT_EQ(m->navigationController(), modalNav);

    g_log.clear();
    QPointer<ViewController> gone = modalNav;
    // Dismissing from the screen inside the presented stack removes the whole presented navigation
    // controller.
    m->dismissViewControllerAnimated(true, [] { g_log << "dismissed"; });
    EXPECT_EQ(g_log, (QStringList{"M.willDisappear", "A.willAppear", "M.didDisappear",
                                  "A.didAppear", "dismissed"}));
    TestDriver::processEvents();
    EXPECT_TRUE(gone.isNull());
}

// Only the visible top, the modal M, gets disappear calls; A and B, already hidden, get none.
TEST_F(LifecycleTest, RootSwitchDiscardsOldStackAndPresentedScreens)
{
    auto* a = new Screen("A");
    auto* nav = new NavigationController(a);
    window->setRootViewController(nav);
    nav->pushViewController(new Screen("B"), false);
    auto* m = new Screen("M");
    nav->topViewController()->presentViewController(m, false);
    QPointer<ViewController> oldNav = nav, modal = m, first = a;
    g_log.clear();

    auto* n = new Screen("N");
    window->setRootViewController(new NavigationController(n));
    EXPECT_EQ(g_log, (QStringList{"M.willDisappear", "N.didLoad", "N.willAppear", "M.didDisappear",
                                  "N.didAppear"}));
    // The old stack and its modal are deleted only once events run.
    TestDriver::processEvents();
    EXPECT_TRUE(oldNav.isNull());
    EXPECT_TRUE(modal.isNull());
    EXPECT_TRUE(first.isNull());
    // No widget showing M's title remains.
    EXPECT_EQ(TestDriver::findByText("M"), nullptr);
}

TEST_F(LifecycleTest, ReplyHeldWeaklyDoesNothingAfterScreenIsGone)
{
    auto* a = new Screen("A");
    auto* nav = new NavigationController(a);
    window->setRootViewController(nav);
    auto* b = new Screen("B");
    nav->pushViewController(b, false);
    int handled = 0;
    QPointer<Screen> weak = b;
    // The reply checks its weak pointer before touching the screen.
    auto reply = [weak, &handled] {
        if (!weak)
            return;
        ++handled;
        weak->setTitle("answered");
    };
    nav->popViewControllerAnimated(false);
    // Running events lets the popped B be deleted, so the weak pointer is null when the reply
    // runs.
    TestDriver::processEvents();
    reply();
    EXPECT_EQ(handled, 0);
}

TEST_F(LifecycleTest, TabSelectionSwitchesAppearanceAndCallsDidSelectOnTapOnly)
{
    auto* tabs = new TabBarController;
    auto* one = new Screen("One");
    auto* two = new Screen("Two");
    tabs->setViewControllers({one, two});
    window->setRootViewController(tabs);
    QList<ViewController*> selected;
    tabs->setDidSelect([&](ViewController* vc) { selected << vc; });
    g_log.clear();
    // Selected from code, as a screen may: the appearance calls, no didSelect.
    tabs->setSelectedIndex(1);
    EXPECT_EQ(g_log, (QStringList{"One.willDisappear", "Two.didLoad", "Two.willAppear",
                                  "One.didDisappear", "Two.didAppear"}));
    EXPECT_TRUE(selected.isEmpty());
    // Of the two tabs, the first covers the left half; x 93 is inside it and 20 above the bottom
    // edge is in the tab bar.
    TestDriver::tapAt(window, QPoint(375 / 4, 667 - 20));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(selected, QList<ViewController*>{one});
}

TEST_F(LifecycleTest, SwipeBackPopsOnlyWhenEnabled)
{
    auto* nav = new NavigationController(new Screen("A"));
    window->setRootViewController(nav);
    nav->pushViewController(new Screen("B"), false);
    nav->setInteractivePopGestureEnabled(false);
    // Starts 5 in from the left edge and moves right.
    TestDriver::swipe(window, QPoint(5, 300), QPoint(200, 300));
    EXPECT_EQ(nav->viewControllers().size(), 2);
    nav->setInteractivePopGestureEnabled(true);
    TestDriver::swipe(window, QPoint(5, 300), QPoint(200, 300));
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

TEST_F(LifecycleTest, RegistryCreatesScreenByClassName)
{
    ViewController::registerClass("CurriculumViewController", [] { return new Screen("Curriculum"); });
    // Made outside any window, so the unique_ptr owns it.
    std::unique_ptr<ViewController> vc(ViewController::createByName("CurriculumViewController"));
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->title(), "Curriculum");
    // An unregistered name gives null.
    EXPECT_EQ(ViewController::createByName("NoSuchViewController"), nullptr);
}
