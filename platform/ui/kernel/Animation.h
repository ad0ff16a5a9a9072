#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

// Transitions (push, pop, present, overlay fades) are stepped on the app's
// clock through platform::Timer, so a test on the manual clock sees every
// step fall due at a known time. Animations are off by default on the
// offscreen platform (tests, screenshots): then a transition runs its last
// step and its completion synchronously. Tests that want the animated path
// call setEnabled(true) and advance the clock.
namespace platform {

class Animation : public QObject {
    Q_OBJECT
public:
    static bool enabled();
    static void setEnabled(bool on);

    // Runs step(progress) from 0 to 1 over `seconds`, then done(). With
    // animations off, or a duration of 0, step(1) and done() run at once.
    // The returned object can be finished early; it dies with `context`.
    static QPointer<Animation> run(QObject* context, double seconds,
                                   std::function<void(double)> step,
                                   std::function<void()> done);

    void finishNow();       // jumps to the end and runs the completion
    bool isRunning() const { return m_running; }

private:
    Animation(QObject* context, double seconds, std::function<void(double)> step,
              std::function<void()> done);
    void tick();

    double m_seconds;
    qint64 m_startMSecs = 0;
    bool m_running = true;
    std::function<void(double)> m_step;
    std::function<void()> m_done;
    QPointer<QObject> m_timer;
};

} // namespace platform
