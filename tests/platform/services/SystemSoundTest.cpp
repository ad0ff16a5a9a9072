#include "platform/services/MediaLibrary.h"
#include "platform/services/SystemSound.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

// A sound is counted and announced whenever it is asked for, with or without
// an audio output (there is none here); the new-notice sound ships as a WAV.
// The media library is loaded by the first sound that has a file.
TEST(SystemSound, RequestsAreCountedAndTheBundledSoundIsAWav)
{
    platform::SystemSound& sound = platform::SystemSound::shared();
    QSignalSpy spy(&sound, &platform::SystemSound::playRequested);
    platform::AudioServicesPlaySystemSound(4095);   // no such sound: counted, silent
    EXPECT_FALSE(platform::MediaLibrary::isLoaded());
    platform::AudioServicesPlaySystemSound(1007);
    EXPECT_TRUE(platform::MediaLibrary::isLoaded()) << platform::MediaLibrary::errorString().toStdString();
    platform::AudioServicesPlaySystemSound(1007);
    EXPECT_EQ(sound.requestCount(1007), 2);
    EXPECT_EQ(sound.requestCount(4095), 1);
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 1007);

    EXPECT_TRUE(platform::SystemSound::soundFilePath(4095).isEmpty());
    QFile wav(platform::SystemSound::soundFilePath(1007));
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const QByteArray header = wav.read(12);
    EXPECT_TRUE(header.startsWith("RIFF"));
    EXPECT_EQ(header.mid(8, 4), "WAVE");
}
