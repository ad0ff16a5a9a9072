#pragma once

#include <QString>

namespace platform {

// An identifier of this device that stays the same across launches and
// reinstalls: derived from the machine id with an app-specific hash, so it is
// not stored in the app's own folder and does not expose the machine id.
QString deviceIdentifier();

} // namespace platform
