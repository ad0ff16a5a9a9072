#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

// A per-frame callback at 60 frames a second on the app's clock. Frame n
// after the start falls due at start + n/60 s (to the millisecond), so a
// test on the manual clock steps frames by advancing the clock: a second is
// always 60 frames. When the app falls behind, late frames are skipped on
// the real clock; the manual clock fires each of them in turn.
namespace platform {

class Timer;

class DisplayLink : public QObject {
    Q_OBJECT
public:
    static constexpr int kFramesPerSecond = 60;
    using Callback = std::function<void(DisplayLink*)>;

    // A running link; it dies with `context` or when invalidated.
    static QPointer<DisplayLink> create(QObject* context, Callback callback);

    void invalidate();
    bool isValid() const { return m_valid; }
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused);

    // Seconds between frames, and the app-clock time of the frame running now.
    double duration() const { return 1.0 / kFramesPerSecond; }
    double timestamp() const { return m_timestamp; }
    qint64 frameCount() const { return m_frames; }

private:
    DisplayLink(QObject* context, Callback callback);
    void scheduleNext();
    void frame();

    Callback m_callback;
    QPointer<Timer> m_timer;
    qint64 m_startMSecs = 0;
    qint64 m_nextFrame = 1;        // index of the frame due next
    qint64 m_frames = 0;
    double m_timestamp = 0;
    bool m_valid = true;
    bool m_paused = false;
};

} // namespace platform
