#pragma once

#include <QHash>
#include <QObject>

// System sounds by the phone's ids. The one the app asks for, 1007 (a new
// message's tri-tone), ships as a short sound in the bundle and plays through
// the media library where an audio output exists; with none (headless tests,
// a machine without sound) it is silent. Every request is counted, so tests
// can see that a sound was asked for.
namespace platform {

class SystemSound : public QObject {
    Q_OBJECT
public:
    static SystemSound& shared();

    void play(int soundId);
    int requestCount(int soundId) const { return m_requests.value(soundId); }
    // The bundled file of an id; "" for ids that have none (they stay silent).
    static QString soundFilePath(int soundId);

signals:
    void playRequested(int soundId);

private:
    SystemSound() = default;

    QHash<int, int> m_requests;
};

// The phone's call, kept by its name for the screens that use it.
inline void AudioServicesPlaySystemSound(int soundId)
{
    SystemSound::shared().play(soundId);
}

} // namespace platform
