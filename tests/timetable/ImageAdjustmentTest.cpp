/*
 * Shifts each colour channel of a two-pixel image by -25 and +25, then checks that values clip at
 * 0 and 255, alpha is kept, cap insets carry over, and a null image stays null.
 */
#include "platform/ui/kernel/Image.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

// The pressed look of a course: each channel moved and clipped to 0...255,
// alpha and stretch caps kept.
TEST(ImageAdjustment, AddsToEachChannelAndClips)
{
    QPixmap pixmap(2, 1);
    pixmap.fill(Qt::transparent);
    {
        QImage pixels(2, 1, QImage::Format_ARGB32);
        pixels.setPixel(0, 0, qRgba(10, 250, 128, 255));
        pixels.setPixel(1, 0, qRgba(30, 20, 240, 230));
        pixmap = QPixmap::fromImage(pixels);
    }
    const platform::Image image = platform::Image(pixmap).resizableWithCapInsets(QMarginsF(1, 0, 0, 0));

    const QImage darker = image.addingToColorChannels(-25).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // 10-25 clips to 0, 250-25 gives 225 and 128-25 gives 103.
    EXPECT_EQ(darker.pixel(0, 0), qRgba(0, 225, 103, 255));
    const QRgb second = darker.pixel(1, 0);
    EXPECT_EQ(qAlpha(second), 230);
    // The translucent pixel may round by one on its way through the pixmap: 30-25 is 5, 20-25
    // clips to 0, 240-25 is 215.
    EXPECT_NEAR(qRed(second), 5, 1);
    EXPECT_NEAR(qGreen(second), 0, 1);
    EXPECT_NEAR(qBlue(second), 215, 1);

    const QImage lighter = image.addingToColorChannels(25).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // 250+25 clips to 255.
    EXPECT_EQ(lighter.pixel(0, 0), qRgba(35, 255, 153, 255));
    EXPECT_EQ(image.addingToColorChannels(-25).capInsets(), QMarginsF(1, 0, 0, 0));
    EXPECT_TRUE(platform::Image().addingToColorChannels(-25).isNull());
}
