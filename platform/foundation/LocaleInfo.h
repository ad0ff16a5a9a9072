#pragma once

#include <QLocale>

// What the student's locale says about writing dates and times. The locale is
// QLocale() (the system's, or the one a test sets as default).
namespace platform {

// Whether the locale writes a time of day with an AM/PM marker: its best
// pattern for the hour skeleton "j" holds "a" outside quoted text ("h a" for
// en_US, "HH" for en_GB, "H时" for zh_CN).
bool localeUsesAmPmMarker(const QLocale& locale = QLocale());

} // namespace platform
