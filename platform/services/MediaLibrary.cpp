/*
 * Lazily loads the separate media library and hands out its one MediaBackend. A function-local
 * LateLibrary is built on first use. backend() casts that library's entry to a function returning
 * MediaBackend* and keeps the first non-null answer. isLoaded() and errorString() only pass
 * through to the LateLibrary.
 */
#include "platform/services/MediaLibrary.h"

#include "platform/foundation/LateLibrary.h"

#ifndef CAMPUS_MEDIA_LIBRARY
#define CAMPUS_MEDIA_LIBRARY ""
#endif

namespace platform {

namespace {

LateLibrary& library()
{
    static LateLibrary lib("sound and camera", "libcampus_media.so", "CAMPUS_MEDIA_LIBRARY", CAMPUS_MEDIA_LIBRARY,
                           "campus_media_backend");
    return lib;
}

} // namespace

MediaBackend* MediaLibrary::backend()
{
    static MediaBackend* backend = nullptr;
    // A null answer is not kept, so every later call asks the library's entry again until one
    // returns a backend.
    if (!backend) {
        if (auto* entry = reinterpret_cast<MediaBackend* (*)()>(library().entry()))
            backend = entry();
    }
    return backend;
}

bool MediaLibrary::isLoaded()
{
    return library().isLoaded();
}

QString MediaLibrary::errorString()
{
    return library().errorString();
}

} // namespace platform
