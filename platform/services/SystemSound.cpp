/*
 * Plays numbered system sounds through the media backend, counting each request and emitting
 * `playRequested` before any file lookup, so ids without a file still count.
 */
#include "platform/services/SystemSound.h"

#include "platform/foundation/Bundle.h"
#include "platform/services/MediaLibrary.h"

namespace platform {

SystemSound& SystemSound::shared()
{
    // Created on first use and never deleted.
    static SystemSound* instance = new SystemSound;
    return *instance;
}

QString SystemSound::soundFilePath(int soundId)
{
    if (soundId == 1007)
        return Bundle::pathForResource(QStringLiteral("sms-received1"), QStringLiteral("wav"));
    return {};
}

void SystemSound::play(int soundId)
{
    ++m_requests[soundId];
    emit playRequested(soundId);
    // Only id 1007 maps to a file.
    const QString path = soundFilePath(soundId);
    if (path.isEmpty())
        return;
    if (MediaBackend* media = MediaLibrary::backend())
        media->playSound(path);
}

} // namespace platform
