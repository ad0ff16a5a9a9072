#include <gtest/gtest.h>

#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <QPainter>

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
