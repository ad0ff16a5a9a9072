/*
 * Assembles a PNG by hand. It builds the raw RGB scanlines, compresses them with qCompress, and
 * wraps the result between the fixed signature and IHDR, IDAT and IEND chunks. Each chunk carries
 * a length and a CRC.
 */
#include "server/PngWriter.h"

#include <QtEndian>

namespace standin {

// Bitwise CRC-32 with the reflected polynomial that PNG uses. 0u - (crc & 1) is all ones when the
// low bit is set and zero otherwise, so the XOR needs no branch.
static quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (char ch : data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

static QByteArray be32(quint32 v)
{
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

static QByteArray chunk(const char* type, const QByteArray& payload)
{
    const QByteArray typed = QByteArray(type, 4) + payload;
    // The CRC covers the type and the payload but not the length field, as the PNG format
    // requires.
    return be32(quint32(payload.size())) + typed + be32(crc32(typed));
}

QByteArray PngWriter::framedRectangle(int width, int height, quint8 r, quint8 g, quint8 b)
{
    QByteArray raw;
    // Each row is one filter byte plus three bytes per pixel. For example, 10×4 gives (30 + 1) × 4
    // = 124 bytes.
    raw.reserve((width * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.append('\0');   // filter: none
        for (int x = 0; x < width; ++x) {
            // The frame is a one-pixel white line two pixels in from every edge. Everything else
            // takes the given colour.
            const bool frame = x == 2 || y == 2 || x == width - 3 || y == height - 3;
            raw.append(char(frame ? 255 : r));
            raw.append(char(frame ? 255 : g));
            raw.append(char(frame ? 255 : b));
        }
    }
    // qCompress is a zlib stream behind a 4-byte length.
    const QByteArray zlib = qCompress(raw).mid(4);
    QByteArray header = be32(quint32(width)) + be32(quint32(height));
    header.append(char(8));   // bit depth
    header.append(char(2));   // colour type: RGB
    header.append(3, '\0');   // compression, filter, interlace
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib)
        + chunk("IEND", {});
}

} // namespace standin
