/*
 * Hands each picture to one CodeReader that a LateLibrary loads on first use. The reader is
 * fetched once, shared across threads and reused; if loading fails, every decode returns an empty
 * list.
 */
#include "platform/services/ScanDecoder.h"

#include "platform/foundation/LateLibrary.h"

#include <mutex>

#ifndef CAMPUS_CODES_LIBRARY
#define CAMPUS_CODES_LIBRARY ""
#endif

namespace platform {

namespace {

LateLibrary& library()
{
    // Built on the first call and then shared by decode, isLoaded and errorString.
    static LateLibrary lib("code scanning", "libcampus_codes.so", "CAMPUS_CODES_LIBRARY", CAMPUS_CODES_LIBRARY,
                           "campus_codes_reader");
    return lib;
}

// Pictures are read on worker threads: the first one loads the library, the
// others wait for it.
std::once_flag loadOnce;
CodeReader* loadedReader = nullptr;

CodeReader* reader()
{
    // call_once runs the loader a single time even when several worker threads arrive together. A
    // missing entry leaves loadedReader null, and later calls do not try again.
    std::call_once(loadOnce, [] {
        if (auto* entry = reinterpret_cast<CodeReader* (*)()>(library().entry()))
            loadedReader = entry();
    });
    return loadedReader;
}

} // namespace

QList<ScanResult> ScanDecoder::decode(const QImage& picture)
{
    if (picture.isNull())
        return {};
    CodeReader* codes = reader();
    return codes ? codes->read(picture) : QList<ScanResult>();
}

bool ScanDecoder::isLoaded()
{
    return library().isLoaded();
}

QString ScanDecoder::errorString()
{
    return library().errorString();
}

} // namespace platform
