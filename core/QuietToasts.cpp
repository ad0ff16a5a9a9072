#include "core/QuietToasts.h"

namespace {
int g_quiet = 0;   // main thread only, as the overlays
}

QuietToasts::QuietToasts() { ++g_quiet; }
QuietToasts::~QuietToasts() { --g_quiet; }
bool QuietToasts::active() { return g_quiet > 0; }
