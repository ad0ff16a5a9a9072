#pragma once

#include <QObject>

// The device's time zone as Clock reads it: the system's, read again when a
// second has passed since the last reading (reminders follow the wall clock,
// and the student may move the system to another zone while the app runs),
// unless a test fixed one with Clock::setTimeZone (an invalid zone gives the
// system's back). This object tells when the system's zone changed.
namespace platform {

class ClockEvents : public QObject {
    Q_OBJECT
public:
    static ClockEvents* shared();   // lives on the main thread
    // Reads the system's zone now; timeZoneChanged follows when it changed.
    static void refreshTimeZone();

signals:
    void timeZoneChanged();
};

} // namespace platform
