#include <gtest/gtest.h>

#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <QPainter>
#include <functional>

using namespace platform;

namespace {

Image framedQuarters(int side)
{
    return Image(QPixmap::fromImage(testsupport::framedQuarters(side)));
}

QImage drawn(Button* button)
{
    TestDriver::processEvents();
    QWidget* window = button->window();
    return window->grab(QRect(button->mapTo(window, QPoint()), button->size())).toImage();
}

}

// An image larger than the button's content area is scaled down to fit it,
// whole: the me tab's 60-point avatar button shows all of a 500-pixel photo.
TEST(ButtonDrawing, ALargeImageIsScaledDownToShowWhole)
{
    Window window;
    window.makeKeyAndVisible();
    auto* button = new Button(Button::Custom, &window);
    button->setFrame(QRectF(20, 100, 60, 60));
    button->setImage(framedQuarters(500));
    button->show();
    EXPECT_TRUE(testsupport::showsFramedQuartersWhole(drawn(button)));

    // A small image keeps its size, centred.
    button->setImage(framedQuarters(24));
    const QImage small = drawn(button);
    const double dpr = small.devicePixelRatio();
    EXPECT_EQ(QColor(small.pixel(int(25 * dpr), int(25 * dpr))), QColor(Qt::red));
    EXPECT_NE(QColor(small.pixel(int(5 * dpr), int(5 * dpr))), QColor(Qt::red));
}

// A disabled button with background images draws them dimmed (the phone's
// default for image buttons), unless it has its own picture for that state.
TEST(ButtonDrawing, ADisabledImageButtonLooksDisabled)
{
    Window window;
    window.makeKeyAndVisible();
    window.setBackgroundColor(Qt::white);
    auto* button = new Button(Button::Custom, &window);
    button->setFrame(QRectF(20, 100, 200, 44));
    QPixmap blue(10, 10);
    blue.fill(QColor(0, 0, 200));
    button->setBackgroundImage(Image(blue));
    button->show();
    const QPoint middle(100, 22);
    const QImage on = drawn(button);
    const QColor enabled = on.pixelColor(middle * on.devicePixelRatio());
    button->setEnabled(false);
    const QImage off = drawn(button);
    const QColor disabled = off.pixelColor(middle * off.devicePixelRatio());
    EXPECT_EQ(enabled, QColor(0, 0, 200));
    EXPECT_GT(disabled.red(), 100) << "dimmed towards the white behind";
    QPixmap grey(10, 10);
    grey.fill(QColor(128, 128, 128));
    button->setBackgroundImage(Image(grey), Button::Disabled);
    const QImage own = drawn(button);
    EXPECT_EQ(own.pixelColor(middle * own.devicePixelRatio()), QColor(128, 128, 128));
}

namespace {

// The ring's blue along the button's left edge, over a white button.
bool showsRing(Button* button)
{
    const QImage shot = drawn(button);
    const QColor edge = shot.pixelColor(QPoint(1, button->height() / 2) * shot.devicePixelRatio());
    return edge.blue() > 200 && edge.red() < 150;
}

}

// As a browser's :focus-visible: a control focused by a click or a double
// click shows no ring; once a key is pressed the rings come back, and the
// next click takes them away again.
TEST(ButtonDrawing, TheFocusRingShowsOnlyAfterTheKeyboardWasUsed)
{
    Window window;
    window.makeKeyAndVisible();
    window.setBackgroundColor(Qt::white);
    auto* star = new Button(Button::Custom, &window);
    auto* back = new Button(Button::Custom, &window);
    for (Button* b : {star, back}) {
        b->setBackgroundColor(Qt::white);
        b->setTitle(b == star ? QStringLiteral("收藏") : QStringLiteral("返回"));
        b->setTitleColor(Qt::black);
        b->setFocusPolicy(Qt::StrongFocus);
        b->show();
    }
    star->setFrame(QRectF(20, 100, 120, 44));
    back->setFrame(QRectF(20, 200, 120, 44));
    TestDriver::processEvents();

    const struct {
        const char* input;
        std::function<void()> act;
        Button* focused;
        bool ring;
    } steps[] = {
        {"a click", [&] { TestDriver::tap(star); }, star, false},
        {"Tab", [&] { TestDriver::pressKey(Qt::Key_Tab, Qt::NoModifier, &window); }, back, true},
        {"a double click", [&] { TestDriver::doubleClick(star); }, star, false},
        {"Shift alone", [&] { TestDriver::pressKey(Qt::Key_Shift, Qt::ShiftModifier, &window); }, star, false},
        {"a letter", [&] { TestDriver::pressKey(Qt::Key_X, Qt::NoModifier, &window); }, star, true},
        {"a click again", [&] { TestDriver::tap(back); }, back, false},
    };
    for (const auto& step : steps) {
        step.act();
        TestDriver::processEvents();
        ASSERT_TRUE(step.focused->hasFocus()) << step.input;
        EXPECT_EQ(showsRing(step.focused), step.ring) << step.input;
    }
}
