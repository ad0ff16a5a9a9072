#include "platform/services/QRCodeImage.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace platform {

QImage QRCodeImage::imageForText(const QString& text, int side, const QColor& colour)
{
    const QByteArray utf8 = text.toUtf8();
    // Data mode rather than the string mode: a text may hold NUL-free bytes
    // of any kind, and the reader gives them back unchanged.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return {};
    constexpr int kQuietZone = 4;
    const int modules = code->width + 2 * kQuietZone;
    const int scale = std::max(1, side / modules);
    QImage image(modules * scale, modules * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + kQuietZone) * scale, (y + kQuietZone) * scale, scale, scale, colour);
    return image;
}

} // namespace platform
