#pragma once

#include <QByteArray>
#include <QImage>

// Reads the shipped pictures (8-bit PNG) straight through libpng. Qt's own
// reader first asks every image plugin whether it reads PNG, which loads them
// all with their libraries (TIFF, WebP, JPEG, MNG, colour management): some
// 3 ms in front of the first frame. The pixels are those Qt reads (no gamma
// applied, as Qt does by default).
namespace platform {

class PngReader {
public:
    // ARGB32 (RGB32 for a picture without transparency); null for anything
    // that is not an 8-bit-or-less PNG, which the caller leaves to Qt.
    static QImage read(const QByteArray& data);
};

} // namespace platform
