#pragma once

#include <QByteArray>

namespace standin {

// A solid-colour PNG with a white frame, so the server needs no GUI library
// to hand out icons and banners.
class PngWriter {
public:
    static QByteArray framedRectangle(int width, int height, quint8 r, quint8 g, quint8 b);
};

} // namespace standin
