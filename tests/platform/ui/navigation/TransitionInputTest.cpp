// Screens in a transition take no input: the second click of a double click
// and keys pressed while a screen slides in act on nothing, and the screen
// that has arrived takes clicks again.
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/testing/TestDriver.h"

#include <functional>

using namespace platform;

namespace {

// A screen with one big button that opens the next screen, by push or by
// presentation, and counts how often it did.
class Opener : public ViewController {
public:
    Opener(bool present, int* opened) : m_present(present), m_opened(opened) {}
    Button* button = nullptr;

protected:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Qt::white);
        button = new Button(Button::System, view());
        button->setTitle(QStringLiteral("打开"));
        button->setFrame(QRectF(20, 200, 335, 120));
        button->addTarget([this] {
            ++*m_opened;
            auto* next = new Opener(m_present, m_opened);
            if (m_present)
                presentViewController(next, true);
            else
                navigationController()->pushViewController(next, true);
        });
    }

private:
    bool m_present;
    int* m_opened;
};

class TransitionInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setManual(0);
        Animation::setEnabled(true);
        window = std::make_unique<Window>(QSize(375, 667));
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        TestDriver::processEvents();
        Animation::setEnabled(false);
        Clock::reset();
    }
    static void settle() { Clock::advance(1000); TestDriver::processEvents(); }
    std::unique_ptr<Window> window;
};

} // namespace

TEST_F(TransitionInput, ADoubleClickOrTwoKeyPressesOpenOneScreen)
{
    struct Case {
        const char* what;
        bool present;
        std::function<bool(Button*)> twice;
    };
    const Case cases[] = {
        {"double click, push", false, [](Button* b) { return TestDriver::doubleClick(b); }},
        {"double click, presentation", true, [](Button* b) { return TestDriver::doubleClick(b); }},
        {"Space twice, push", false, [](Button* b) {
             b->setFocus(Qt::TabFocusReason);   // as Tab would: the keys go to the button
             return TestDriver::pressKey(Qt::Key_Space) && TestDriver::pressKey(Qt::Key_Space);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int opened = 0;
        auto* root = new Opener(c.present, &opened);
        auto* nav = new NavigationController(root);
        window->setRootViewController(nav);
        TestDriver::processEvents();
        ASSERT_TRUE(c.twice(root->button));
        settle();
        EXPECT_EQ(opened, 1);
        auto* arrived = static_cast<Opener*>(c.present ? nav->presentedViewController() : nav->topViewController());
        ASSERT_TRUE(arrived && arrived != root);
        EXPECT_EQ(nav->viewControllers().size(), c.present ? 1 : 2);
        EXPECT_EQ(arrived->presentedViewController(), nullptr);
        // Once it has arrived, the new screen takes a click.
        ASSERT_TRUE(TestDriver::tap(arrived->button));
        settle();
        EXPECT_EQ(opened, 2);
        window->setRootViewController(nullptr);
        TestDriver::processEvents();
    }
}
