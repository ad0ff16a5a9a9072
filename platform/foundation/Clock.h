#pragma once

#include <QDateTime>
#include <QTimeZone>

// "Now" for the whole app. In a normal run it is the system clock; tests put
// it on a manual clock (time only moves with advance(), which also fires the
// timers that fall due, in order) or speed it up, so no test waits out a delay.
namespace platform {

class Clock {
public:
    static qint64 nowMSecs();                 // milliseconds since 1970 (UTC)
    static double now();                      // seconds since 1970, fraction included
    static QDateTime currentDateTime();       // now, in timeZone()
    static QTimeZone timeZone();
    static void setTimeZone(const QTimeZone& zone);

    // Test control.
    static void setManual(qint64 startMSecs); // time stands still until advance()
    static void advance(qint64 msecs);        // fires due timers in time order
    static void setSpeed(double factor);      // real clock running `factor` times faster
    static void reset();                      // system clock, speed 1
    static bool isManual();
    static double speed();
};

} // namespace platform
