#pragma once

#include "platform/services/ScanResult.h"

#include <QImage>
#include <QList>

// Reads QR codes and the common bar codes anywhere in a picture (a camera
// frame or a photo). Safe to call from any thread.
namespace platform {

class ScanDecoder {
public:
    // Every code found, in the decoder's order, with its text and the
    // decoder's name of its kind; the picture is left to the caller.
    static QList<ScanResult> decode(const QImage& picture);
};

} // namespace platform
