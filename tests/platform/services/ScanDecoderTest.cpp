/*
 * Checks that barcodes survive a round trip through ScanDecoder::decode. A helper has ZXing-cpp
 * write each code and pads it with white. The first test decodes every case and checks the single
 * result's text and kind name. The second test decodes QR pictures from QRCodeImage::imageForText
 * and also checks their size and the null picture returned for oversize text. A second helper
 * appends a Code 39 mod-43 check character, so a checked Code 39 text is tried as well as a plain
 * one.
 */
#include "platform/services/QRCodeImage.h"
#include "platform/services/ScanDecoder.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A code as ZXing-cpp writes it, on a white picture larger than the code.
QImage written(ZXing::BarcodeFormat format, const QString& text, QSize size)
{
    ZXing::MultiFormatWriter writer(format);
    // The writer adds a margin of 10 inside the matrix itself, on top of the white border added
    // below.
    writer.setMargin(10);
    // UTF-8 makes the Chinese QR text reach the decoder as bytes it can turn back into the same
    // QString.
    writer.setEncoding(ZXing::CharacterSet::UTF8);
    ZXing::BitMatrix matrix;
    try {
        // encode throws on text the format cannot hold. The catch turns that into a test failure
        // and a null picture, which then fails the one-result check instead of crashing.
        matrix = writer.encode(text.toStdWString(), size.width(), size.height());
    } catch (const std::exception& e) {
        ADD_FAILURE() << "cannot write " << text.toStdString() << ": " << e.what();
        return {};
    }
    // One pixel per matrix cell: set cells become black, clear cells white.
    QImage code(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            code.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    // A 40-pixel white border on every side: 80 is added to each dimension and the code is drawn
    // at (40, 40).
    QImage picture(code.width() + 80, code.height() + 80, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).drawImage(40, 40, code);
    return picture;
}

// Code 39's mod-43 check character.
QString withMod43(const QString& text)
{
    // The 43 Code 39 characters in value order, so a character's index is its check value.
    static const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    int sum = 0;
    for (QChar c : text)
        sum += int(alphabet.indexOf(c));
    // For example, with "AB" the sum is 10 + 11 = 21, and 21 % 43 = 21 picks 'L'.
    return text + alphabet.at(sum % 43);
}

} // namespace

// Every listed kind that ZXing-cpp can write reads back as its text, with the
// decoder's name of its kind.
TEST(ScanDecoder, ReadsBackEveryWritableKind)
{
    using F = ZXing::BarcodeFormat;
    struct Case {
        F format;
        QString text;
        QSize size;
        QString type;
    };
    // Linear codes are wide and short, the 2D codes square, and PDF417 wider to fit its rows.
    const QSize linear(400, 120), square(240, 240), wide(480, 200);
    const Case cases[] = {
        {F::QRCode, QStringLiteral("https://example.edu/校园?a=1"), square, "QRCode"},
        {F::EAN8, "96385074", linear, "EAN-8"},
        {F::EAN13, "6901234567892", linear, "EAN-13"},
        {F::UPCE, "01234565", linear, "UPC-E"},
        {F::Code39, "CAMPUS-39", linear, "Code39"},
        {F::Code39, withMod43("CAMPUS-39"), linear, "Code39"},
        {F::Code93, "CAMPUS93", linear, "Code93"},
        {F::Code128, "Campus 128", linear, "Code128"},
        {F::ITF, "00012345678905", linear, "ITF"},   // ITF-14
        {F::ITF, "123456", linear, "ITF"},           // Interleaved 2 of 5
        {F::PDF417, "Campus PDF417", wide, "PDF417"},
        {F::Aztec, "Campus Aztec", square, "Aztec"},
        {F::DataMatrix, "Campus DataMatrix", square, "DataMatrix"},
    };
    for (const Case& c : cases) {
        // ASSERT_EQ below ends the whole test at the first failing case, so the trace names which
        // text and format it was.
        SCOPED_TRACE(c.text.toStdString() + " as " + ZXing::ToString(c.format));
        // Each case gets a fresh picture, and exactly one code must be found in it.
        const QList<ScanResult> results = platform::ScanDecoder::decode(written(c.format, c.text, c.size));
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results[0].strScanned, c.text);
        EXPECT_EQ(results[0].strBarCodeType, c.type);
        // Results from decode carry no image of the scanned area.
        EXPECT_TRUE(results[0].imgScanned.isNull());
    }
    // A null picture gives an empty list, not an error.
    EXPECT_TRUE(platform::ScanDecoder::decode(QImage()).isEmpty());
}

// The QR image function: libqrencode's code reads back, Chinese and all, at
// about the asked size; a text too long for any QR code gives no picture.
TEST(QRCodeImage, DrawsACodeTheDecoderReadsBack)
{
    // One long text with Chinese and URL punctuation and one of a single character, so both a
    // large and a small QR code are drawn.
    for (const QString& text : {QStringLiteral("扫码测试 http://127.0.0.1/a?b=c&d=e"), QStringLiteral("x")}) {
        SCOPED_TRACE(text.toStdString());
        const QImage image = platform::QRCodeImage::imageForText(text, 200);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), image.height());
        // Square, and wider than 150 but at most 200 pixels: close to the asked 200, never over
        // it.
        EXPECT_GT(image.width(), 150);
        EXPECT_LE(image.width(), 200);
        const QList<ScanResult> results = platform::ScanDecoder::decode(image);
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results[0].strScanned, text);
        EXPECT_EQ(results[0].strBarCodeType, "QRCode");
    }
    // 8000 characters is more than any QR code holds, so imageForText returns a null image instead
    // of a picture.
    EXPECT_TRUE(platform::QRCodeImage::imageForText(QString(8000, QLatin1Char('x')), 200).isNull());
}
