// Frames in points turned into pixels: hairlines keep their pixel wherever
// they sit.
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/ViewFrame.h"
#include "platform/ui/navigation/NavigationBar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

namespace {

// The pixels of `shot` that are dark, as a bounding box and a count.
struct Ink {
    QRect box;
    int pixels = 0;
};

Ink inkOf(const QImage& shot)
{
    Ink ink;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 128) {
                ink.box |= QRect(x, y, 1, 1);
                ++ink.pixels;
            }
    return ink;
}

} // namespace

// A half-point (or thinner) line is drawn one pixel thick at any position,
// through every way a frame is set; a side of zero stays empty.
TEST(ViewFrames, HairlinesAtAnyPositionAreDrawn)
{
    enum class Setter { ViewFrame, LabelFrame, ImageFrame, Height };
    const struct {
        const char* name;
        QRectF frame;
        Setter setter;
        int length;   // 0: nothing drawn
    } cases[] = {
        {"horizontal at a half point", {0, 75.5, 100, 0.5}, Setter::ViewFrame, 100},
        {"horizontal at a whole point", {0, 75, 100, 0.5}, Setter::ViewFrame, 100},
        {"vertical at a half point", {40.5, 0, 0.5, 100}, Setter::ViewFrame, 100},
        {"a quarter point", {10, 20.25, 100, 0.25}, Setter::ViewFrame, 100},
        {"a label's rule", {0, 30.5, 100, 0.5}, Setter::LabelFrame, 100},
        {"an image view's rule", {0, 45.5, 100, 0.5}, Setter::ImageFrame, 100},
        {"height set alone", {0, 60.5, 100, 0.4}, Setter::Height, 100},
        {"along the far edge", {0, 119.5, 100, 0.5}, Setter::ViewFrame, 100},
        {"along the right edge", {119.5, 0, 0.5, 100}, Setter::ViewFrame, 100},
        {"no height", {0, 50, 100, 0}, Setter::ViewFrame, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        parent.resize(120, 120);
        parent.setAutoFillBackground(true);
        parent.setPalette(QPalette(Qt::white));
        QWidget* line = nullptr;
        switch (c.setter) {
        case Setter::ViewFrame: {
            auto* view = new platform::View(&parent);
            view->setBackgroundColor(Qt::black);
            view->setFrame(c.frame);
            line = view;
            break;
        }
        case Setter::LabelFrame: {
            auto* label = new platform::Label(&parent);
            label->setBackgroundColor(Qt::black);
            label->setFrame(c.frame);
            line = label;
            break;
        }
        case Setter::ImageFrame: {
            auto* image = new platform::ImageView(&parent);
            image->setBackgroundColor(Qt::black);
            image->setFrame(c.frame);
            line = image;
            break;
        }
        case Setter::Height: {
            auto* view = new platform::View(&parent);
            view->setBackgroundColor(Qt::black);
            view->setFrame(QRectF(c.frame.x(), c.frame.y(), c.frame.width(), 20));
            platform::ViewFrame::setHeight(view, c.frame.height());
            line = view;
            break;
        }
        }
        ASSERT_TRUE(line);
        parent.show();
        const Ink ink = inkOf(parent.grab().toImage());
        if (c.length == 0) {
            EXPECT_EQ(ink.pixels, 0);
            continue;
        }
        EXPECT_EQ(ink.pixels, c.length);
        EXPECT_EQ(qMin(ink.box.width(), ink.box.height()), 1);
        // Where the frame asked for it, to the nearest pixel.
        EXPECT_TRUE(c.frame.adjusted(-1.5, -1.5, 1.5, 1.5).contains(QRectF(ink.box))) << ink.box.y() << " " << ink.box.x();
    }
}

// The navigation bar's hairline along its bottom edge is painted inside it.
TEST(ViewFrames, TheNavigationBarsHairlineIsPainted)
{
    platform::NavigationBar bar;
    bar.resize(375, 44);
    bar.show();
    const QImage shot = bar.grab().toImage();
    const int x = shot.width() / 2;
    EXPECT_LT(qGray(shot.pixel(x, shot.height() - 1)), qGray(shot.pixel(x, shot.height() - 3)));
}
