#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/testing/TestDriver.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

using namespace platform;

// The driver's input takes the window system's way in: the window sees it
// first, Qt picks the receiver and moves the focus, and the release goes to
// whatever took the press.
TEST(TestDriverInput, GoesThroughTheWindowAndQtsRouting)
{
    Window window;
    window.makeKeyAndVisible();
    auto* button = new Button(Button::Custom, &window);
    button->setTitle("好");
    button->setGeometry(20, 100, 120, 44);
    auto* field = new TextField(&window);
    field->setGeometry(20, 200, 335, 40);
    button->show();
    field->show();
    int clicks = 0;
    button->addTarget([&] { ++clicks; });

    // What an application-wide filter sees of one click, in order.
    struct Recorder : QObject {
        QStringList seen;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease)
                seen << QStringLiteral("%1 %2").arg(o->isWindowType() ? "window" : o->metaObject()->className(),
                                                    e->type() == QEvent::MouseButtonPress ? "press" : "release");
            return false;
        }
    } recorder;
    qApp->installEventFilter(&recorder);
    ASSERT_TRUE(TestDriver::tap(button));
    qApp->removeEventFilter(&recorder);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(recorder.seen, QStringList({"window press", "platform::Button press", "window release",
                                          "platform::Button release"}));

    // Pressed on the button and let go beside it: no click.
    TestDriver::swipe(&window, QPoint(80, 122), QPoint(300, 122));
    EXPECT_EQ(clicks, 1);

    // A click gives the field the focus; typing after text already there appends.
    ASSERT_TRUE(TestDriver::type(field, "ab"));
    EXPECT_TRUE(field->hasFocus());
    ASSERT_TRUE(TestDriver::type(field, "c"));
    EXPECT_EQ(field->text(), "abc");
    TestDriver::backspace(field, 2);
    EXPECT_EQ(field->text(), "a");

    // A view in front takes the click.
    auto* cover = new QWidget(&window);
    cover->setGeometry(0, 80, 375, 100);
    cover->show();
    TestDriver::tap(button);
    EXPECT_EQ(clicks, 1);

    // Nobody clicks a window that is not shown.
    window.hide();
    EXPECT_FALSE(TestDriver::tap(field));
    EXPECT_FALSE(TestDriver::tapAt(&window, QPoint(10, 10)));
}

// A long press holds on the app's clock: with the clock manual, no real time
// passes.
TEST(TestDriverInput, LongPressHoldsOnTheAppClock)
{
    Clock::setManual(0);
    Window window;
    window.makeKeyAndVisible();
    struct Holdable : QWidget {
        using QWidget::QWidget;
        bool held = false;
        void mousePressEvent(QMouseEvent*) override
        {
            after(0.5, this, [this] { held = m_down; });
            m_down = true;
        }
        void mouseReleaseEvent(QMouseEvent*) override { m_down = false; }
        bool m_down = false;
    };
    auto* target = new Holdable(&window);
    target->setGeometry(50, 50, 100, 100);
    target->show();
    // The hold is the app clock's half second (no real wait, so no timing here).
    ASSERT_TRUE(TestDriver::longPress(target));
    EXPECT_TRUE(target->held);
    EXPECT_EQ(Clock::nowMSecs(), 500);
    target->held = false;
    TestDriver::tap(target);
    Clock::advance(1000);
    EXPECT_FALSE(target->held) << "a tap is no long press";
    Clock::reset();
}
