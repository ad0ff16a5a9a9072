#pragma once

#include "platform/services/ScanResult.h"

#include <QImage>
#include <QList>

// Reads QR codes and the common bar codes anywhere in a picture (a camera
// frame or a photo). Safe to call from any thread.
//
// The decoder (ZXing) is a large library whose loading shows in every start,
// while only the scanner needs it: it lives in a library of its own
// (libcampus_codes.so, from codes/) that is loaded with the first picture to
// read. That library needs nothing from the program: it hands back one
// CodeReader.
namespace platform {

class CodeReader {
public:
    virtual ~CodeReader() = default;
    // Every code found, in the decoder's order, with its text and the
    // decoder's name of its kind; the picture is left to the caller.
    virtual QList<ScanResult> read(const QImage& picture) = 0;
};

class ScanDecoder {
public:
    // As CodeReader::read; nothing when the library cannot be loaded (the
    // reason is on the console and in errorString()).
    static QList<ScanResult> decode(const QImage& picture);
    static bool isLoaded();
    static QString errorString();
};

} // namespace platform
