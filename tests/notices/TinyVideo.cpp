// A Motion-JPEG AVI writer for tests that need a video file (see the header).
#include "tests/notices/TinyVideo.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QtEndian>

namespace tinyvideo {

namespace {

// Writes v as four little-endian bytes, the layout of RIFF sizes and AVI header fields; 40 gives
// 28 00 00 00.
QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray u16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A RIFF chunk is its id, the unpadded data size and the data, plus one zero byte when the size is
// odd so the next chunk starts even; 5 bytes of data make a 14-byte chunk.
QByteArray chunk(const QByteArray& id, const QByteArray& data)
{
    QByteArray out = id + u32(quint32(data.size())) + data;
    if (data.size() % 2)
        out += '\0';
    return out;
}

// The LIST size covers the four-byte type as well as the contents.
QByteArray list(const QByteArray& type, const QByteArray& data)
{
    return chunk("LIST", type + data);
}

} // namespace

bool writeMotionJpegAvi(const QString& path, const QSize& size, int frames)
{
    const quint32 fps = 5;
    const quint32 w = quint32(size.width());
    const quint32 h = quint32(size.height());
    QList<QByteArray> jpegs;
    for (int i = 0; i < frames; ++i) {
        QImage frame(size, QImage::Format_RGB32);
        frame.fill(QColor(40 * i % 255, 120, 200));
        // The white bar moves one slot per frame: with width 100 and 5 frames, frame 2 covers x 40
        // to 60, and the extra pixel closes gaps left by the division.
        QPainter(&frame).fillRect(i * size.width() / frames, 0, size.width() / frames + 1, size.height(), Qt::white);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!frame.save(&buffer, "JPG", 80))
            return false;
        jpegs << jpeg;
    }
    // 1000000 / 5 gives 200000 microseconds per frame; flag 0x10 says an idx1 index follows; there
    // is one stream.
    const QByteArray avih = u32(1000000 / fps) + u32(0) + u32(0) + u32(0x10) + u32(quint32(frames)) + u32(0) + u32(1)
        + u32(0) + u32(w) + u32(h) + u32(0) + u32(0) + u32(0) + u32(0);
    // A rate of fps over a scale of 1 gives 5 frames a second; 0xFFFFFFFF is the default quality.
    const QByteArray strh = QByteArray("vids") + QByteArray("MJPG") + u32(0) + u16(0) + u16(0) + u32(0) + u32(1)
        + u32(fps) + u32(0) + u32(quint32(frames)) + u32(0) + u32(0xFFFFFFFF) + u32(0) + u16(0) + u16(0)
        + u16(quint16(w)) + u16(quint16(h));
    // The stream format is a 40-byte BITMAPINFOHEADER: one plane, 24 bits, MJPG compression.
    const QByteArray strf = u32(40) + u32(w) + u32(h) + u16(1) + u16(24) + QByteArray("MJPG") + u32(w * h * 3) + u32(0)
        + u32(0) + u32(0) + u32(0);
    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    QByteArray movi;
    QByteArray index;
    // Index offsets count from the "movi" type field, so the first frame chunk is at 4; a
    // 1001-byte JPEG makes a 1010-byte chunk, so the next frame is at 1014.
    quint32 offset = 4;
    for (const QByteArray& jpeg : jpegs) {
        const QByteArray c = chunk("00dc", jpeg);
        // Flag 0x10 marks each frame as a key frame; the size recorded is the JPEG size without
        // padding.
        index += QByteArray("00dc") + u32(0x10) + u32(offset) + u32(quint32(jpeg.size()));
        offset += quint32(c.size());
        movi += c;
    }
    const QByteArray body = QByteArray("AVI ") + hdrl + list("movi", movi) + chunk("idx1", index);
    QFile file(path);
    // The RIFF size counts "AVI " and everything after it, but not the eight bytes of "RIFF" and
    // the size itself.
    return file.open(QIODevice::WriteOnly) && file.write("RIFF" + u32(quint32(body.size())) + body) > 0;
}

} // namespace tinyvideo
