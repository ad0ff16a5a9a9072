// The shipped pictures read without Qt's image plugins give the pixels Qt's
// own reader gives; what the direct reader does not take is left to Qt.
#include <gtest/gtest.h>

#include "platform/foundation/Bundle.h"
#include "platform/ui/kernel/PngReader.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QColorSpace>
#include <QImageReader>

using platform::PngReader;

namespace {

// Qt's own reader, with the format forced to png, gives the reference image.
QImage byQt(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

// Same size, same transparency and the same colour in every pixel.
void expectSamePixels(const QImage& direct, const QImage& qt, const QString& what)
{
    SCOPED_TRACE(what.toStdString());
    ASSERT_FALSE(direct.isNull());
    ASSERT_FALSE(qt.isNull());
    EXPECT_EQ(direct.size(), qt.size());
    EXPECT_EQ(direct.hasAlphaChannel(), qt.hasAlphaChannel());
    EXPECT_EQ(direct.dotsPerMeterX(), qt.dotsPerMeterX());
    EXPECT_EQ(direct.colorSpace(), qt.colorSpace());
    // Both are converted to ARGB32 first, so images held in different formats compare equal when
    // their pixels match.
    EXPECT_TRUE(direct.convertToFormat(QImage::Format_ARGB32) == qt.convertToFormat(QImage::Format_ARGB32));
}

QByteArray written(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Checked here so a failed write is reported; the empty data would then make the caller's
    // comparison fail as well.
    EXPECT_TRUE(image.save(&buffer, "png"));
    return data;
}

} // namespace

TEST(PngReader, ShippedPicturesReadAsQtReadsThem)
{
    int direct = 0;
    QDirIterator it(platform::Bundle::resourcesDir(), {QStringLiteral("*.png")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray data = file.readAll();
        const QImage image = PngReader::read(data);
        const QImage qt = byQt(data);
        // 16 bits a channel are left to Qt, which keeps them.
        if (qt.depth() == 64) {
            EXPECT_TRUE(image.isNull()) << path.toStdString();
            continue;
        }
        expectSamePixels(image, qt, path);
        ++direct;
    }
    // A lower bar would let the test pass on a folder with few or no pictures.
    EXPECT_GT(direct, 50);
}

// The kinds Qt writes: colour without transparency, a palette with a
// transparent entry, grey.
TEST(PngReader, EveryKindOfEightBitPicture)
{
    QImage rgb(5, 3, QImage::Format_RGB32);
    rgb.fill(QColor(10, 120, 250));
    rgb.setPixel(1, 1, qRgb(255, 0, 7));
    // A density is set so that the dotsPerMeterX comparison checks it is read.
    rgb.setDotsPerMeterX(5906);
    rgb.setDotsPerMeterY(5906);

    QImage palette(6, 2, QImage::Format_Indexed8);
    // Entry 0 is fully transparent and entry 2 half; (x + y) % 3 uses all three entries.
    palette.setColorTable({qRgba(0, 0, 0, 0), qRgb(200, 10, 30), qRgba(0, 90, 0, 128)});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            palette.setPixel(x, y, (x + y) % 3);

    QImage grey(4, 4, QImage::Format_Grayscale8);
    // Columns get grey levels 0, 60, 120 and 180.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            grey.setPixel(x, y, qRgb(x * 60, x * 60, x * 60));

    QImage argb(3, 3, QImage::Format_ARGB32);
    argb.fill(qRgba(30, 60, 90, 40));

    const struct {
        const char* name;
        QImage image;
    } cases[] = {{"rgb", rgb}, {"palette", palette}, {"grey", grey}, {"argb", argb}};
    for (const auto& c : cases) {
        const QByteArray data = written(c.image);
        expectSamePixels(PngReader::read(data), byQt(data), QString::fromLatin1(c.name));
    }
}

TEST(PngReader, DamagedOrOtherDataIsLeftToQt)
{
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    const QByteArray data = written(picture);
    // Cut in half: the data ends partway.
    EXPECT_TRUE(PngReader::read(data.left(data.size() / 2)).isNull());
    // Seven bytes are fewer than the eight-byte PNG signature.
    EXPECT_TRUE(PngReader::read(data.left(7)).isNull());
    EXPECT_TRUE(PngReader::read(QByteArray("GIF89a not a png at all")).isNull());
    // Empty input also gives a null image.
    EXPECT_TRUE(PngReader::read({}).isNull());
}
