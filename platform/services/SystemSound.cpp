#include "platform/services/SystemSound.h"

#include "platform/foundation/Bundle.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace platform {

SystemSound& SystemSound::shared()
{
    static SystemSound* instance = new SystemSound;
    return *instance;
}

QString SystemSound::soundFilePath(int soundId)
{
    if (soundId == 1007)
        return Bundle::pathForResource(QStringLiteral("sms-received1"), QStringLiteral("wav"));
    return {};
}

QSoundEffect* SystemSound::effectFor(int soundId)
{
    if (QSoundEffect* effect = m_effects.value(soundId))
        return effect;
    const QString path = soundFilePath(soundId);
    if (path.isEmpty())
        return nullptr;
    auto* effect = new QSoundEffect(this);
    effect->setSource(QUrl::fromLocalFile(path));
    m_effects.insert(soundId, effect);
    return effect;
}

void SystemSound::play(int soundId)
{
    ++m_requests[soundId];
    emit playRequested(soundId);
    // Asked each time: an output may come and go (headphones, a remote session).
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull())
        return;
    if (QSoundEffect* effect = effectFor(soundId)) {
        effect->setAudioDevice(output);
        effect->play();
    }
}

} // namespace platform
