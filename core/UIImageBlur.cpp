/*
 * Blurs an image by running a separable square box filter three times over a byte copy of it in
 * RGBX form, then copies the rows into a new image with every alpha byte set opaque. The
 * three-argument form first round-trips the image through JPEG at the given quality and blurs the
 * decoded result.
 */
#include "core/UIImageBlur.h"

#include <QBuffer>
#include <vector>

int UIImageBlur::boxSizeForAmount(double blur)
{
    // Example: 0.3 gives int(12) = 12, then 12 | 1 = 13; 0.5 gives 20 | 1 = 21; 1.5 lies outside
    // 0..1 and also gives 21. Any amount below 0.05 gives 0 or 1, so k is 1.
    int size = (blur > 1 || blur < 0) ? 20 : int(blur * 40);
    return size | 1;
}

namespace {

// One box pass over 4-channel pixels, edge pixels extended. A separable
// square box: rows, then columns; integer division as the platform's does.
void boxPass(const std::vector<quint8>& in, std::vector<quint8>& out, int w, int h, int stride, int k)
{
    // r is the reach on each side: k = 13 gives 6 pixels left and right, or up and down.
    const int r = k / 2;
    std::vector<quint32> tmp(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 4; ++c) {
                quint32 sum = 0;
                for (int d = -r; d <= r; ++d) {
                    const int xx = qBound(0, x + d, w - 1);
                    sum += in[size_t(y) * stride + size_t(xx) * 4 + c];
                }
                tmp[(size_t(y) * w + x) * 4 + c] = sum;
            }
        }
    }
    // Each output is the sum of k x k samples divided by the area, rounded to nearest by adding
    // half the area first.
    const quint32 area = quint32(k) * quint32(k);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 4; ++c) {
                quint32 sum = 0;
                for (int d = -r; d <= r; ++d) {
                    const int yy = qBound(0, y + d, h - 1);
                    sum += tmp[(size_t(yy) * w + x) * 4 + c];
                }
                out[size_t(y) * stride + size_t(x) * 4 + c] = quint8((sum + area / 2) / area);
            }
        }
    }
}

} // namespace

QImage UIImageBlur::blurredImage(const QImage& image, double blur)
{
    if (image.isNull())
        return {};
    const QImage src = image.convertToFormat(QImage::Format_RGBX8888);
    const int w = src.width(), h = src.height();
    const int stride = int(src.bytesPerLine());
    const int k = boxSizeForAmount(blur);
    // The copy keeps any row padding, so every index uses stride rather than w * 4.
    std::vector<quint8> a(src.constBits(), src.constBits() + size_t(stride) * h);
    std::vector<quint8> b(a.size());
    // A box of 1 leaves the pixels as they are.
    if (k <= 1) {
        b = a;
    } else {
        // The passes alternate between a and b, so the third one ends in b.
        boxPass(a, b, w, h, stride, k);
        boxPass(b, a, w, h, stride, k);
        boxPass(a, b, w, h, stride, k);
    }
    QImage out(w, h, QImage::Format_RGBX8888);
    for (int y = 0; y < h; ++y) {
        quint8* line = out.scanLine(y);
        // Only w * 4 bytes of each row are copied, which skips the source's padding.
        std::copy_n(b.data() + size_t(y) * stride, size_t(w) * 4, line);
        for (int x = 0; x < w; ++x)
            line[x * 4 + 3] = 0xff;   // no alpha: opaque
    }
    return out;
}

QImage UIImageBlur::blurredImage(const QImage& image, double blur, double quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Example: quality 0.8 gives 80; the int cast truncates, and the bound keeps the value within
    // 0..100.
    image.save(&buffer, "JPEG", qBound(0, int(quality * 100), 100));
    QImage decoded;
    decoded.loadFromData(bytes, "JPEG");
    // When the JPEG cannot be decoded, the original image is blurred instead.
    return blurredImage(decoded.isNull() ? image : decoded, blur);
}
