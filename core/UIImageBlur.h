#pragma once

#include <QImage>

// Box blur of images (three passes of a square box, edges extended, on all
// four 8-bit channels); the result is opaque, its fourth byte ignored.
class UIImageBlur {
public:
    // The box size for an amount: 20 outside 0..1, else amount x 40 cut to a
    // whole number, then made odd by setting its lowest bit.
    static int boxSizeForAmount(double blur);
    static QImage blurredImage(const QImage& image, double blur);
    // JPEG-encodes at `quality` (0..1), decodes, then blurs.
    static QImage blurredImage(const QImage& image, double blur, double quality);
};
