#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

// Delayed calls and repeating timers on the app's clock (see Clock). A timer
// belongs to a context object and dies with it, so a screen that goes away
// takes its pending calls along.
namespace platform {

class Timer : public QObject {
    Q_OBJECT
public:
    // Fires `fn` after `seconds` (and every `seconds` when `repeats`).
    // With no context the timer lives until it fires or is invalidated.
    static QPointer<Timer> scheduled(double seconds, bool repeats, QObject* context,
                                     std::function<void()> fn);

    void invalidate();   // stops it; a one-shot timer also deletes itself
    bool isValid() const { return m_valid; }
    double interval() const { return m_seconds; }
    void fire();         // runs the call now; a one-shot timer then ends

    ~Timer() override;

private:
    Timer(double seconds, bool repeats, std::function<void()> fn);
    void start();
    // The wait in milliseconds of the app clock, within what qint64 holds.
    qint64 intervalMSecs() const;
    // Qt takes at most an int of milliseconds: a longer wait is armed in
    // steps, and only the last step's timeout fires.
    void armStep();
    void stepEnded();
    // Manual clock: the earliest timer due by `until`, and firing it.
    static Timer* nextManualDue(qint64 until);
    static void fireManual(Timer* timer);
    friend class Clock;
    friend struct ManualTimers;

    double m_seconds;
    bool m_repeats;
    bool m_valid = true;
    std::function<void()> m_fn;
    qint64 m_dueMSecs = 0;        // manual clock only
    QTimer* m_qtimer = nullptr;
    double m_leftMSecs = 0;       // real time still to wait, in milliseconds
    int m_stepMSecs = 0;          // the step armed now
};

// Shorthand for the common cases.
inline QPointer<Timer> after(double seconds, QObject* context, std::function<void()> fn)
{
    return Timer::scheduled(seconds, false, context, std::move(fn));
}
inline QPointer<Timer> every(double seconds, QObject* context, std::function<void()> fn)
{
    return Timer::scheduled(seconds, true, context, std::move(fn));
}

} // namespace platform
