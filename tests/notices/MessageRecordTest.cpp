/*
 * Checks the conversation message records: an archive round trip, a copy, decoding from an empty
 * or unreadable source, and the voice and notice creators. The helpers build one record of each
 * kind through its creator, set the fields that no creator sets, and compare content fields
 * between two records. The archive test shows which of those set fields survive encoding. The copy
 * test shows that a copy is rebuilt as a sending message.
 */
#include "notices/KXMessage.h"
#include "notices/QMMessage.h"

#include <QColor>
#include <QPixmap>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Pictures are compared only by size in expectSameContent, so the colour never affects a check;
// the sizes just have to match.
platform::Image picture(const QColor& colour)
{
    QPixmap p(4, 3);
    p.fill(colour);
    return platform::Image(p);
}

// A fixed instant in UTC, 1,700,000,000 seconds after the epoch, so creators and checks agree on
// the timestamp whatever the real clock says.
QDateTime when()
{
    return QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
}

// One record of every kind, as a receiver with the fields no creator sets.
std::vector<QMMessagePtr> everyKind()
{
    // Passed only to the text-with-action creator, so the last record is a text-action kind.
    const QVariantMap action{{"type", "url"}, {"value", "https://x"}, {"label", "L"}};
    std::vector<QMMessagePtr> all{
        QMMessage::initWithText("hi", "张三", when()),
        QMMessage::initWithPhoto(picture(Qt::red), "thumb", "origin", "张三", when()),
        QMMessage::initWithVideoConverPhoto(picture(Qt::blue), "/v.mp4", "http://v", "张三", when()),
        QMMessage::initWithVoicePath("/a.amr", "http://a", "7", "张三", when(), false),
        QMMessage::initWithEmotionPath("/e.gif", "张三", when()),
        QMMessage::initWithLocalPositionPhoto(picture(Qt::green), "某路1号", QMGeoLocation{31.2, 121.5}, "张三",
                                              when()),
        QMMessage::initWithText("go", "张三", action, "查看", when()),
    };
    // Each record starts with non-default values in these fields, so the tests can tell a field
    // that was kept from one that was reset.
    for (auto& m : all) {
        m->bubbleMessageType = QMBubbleMessageTypeReceiving;
        m->avatarUrl = "http://avatar";
        m->cantLongTouch = true;
        m->shouldShowUserName = true;
        m->sended = true;
        m->dataInfo = {{"id", 3}};
    }
    return all;
}

// Compares only content, not the row flags, side, avatar or dataInfo. Pixmaps are compared by size
// because their pixels cannot be compared directly.
void expectSameContent(const QMMessage& a, const QMMessage& b)
{
    EXPECT_EQ(a.messageMediaType, b.messageMediaType);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.photo.size(), b.photo.size());
    EXPECT_EQ(a.thumbnailUrl, b.thumbnailUrl);
    EXPECT_EQ(a.originPhotoUrl, b.originPhotoUrl);
    EXPECT_EQ(a.videoConverPhoto.size(), b.videoConverPhoto.size());
    EXPECT_EQ(a.videoPath, b.videoPath);
    EXPECT_EQ(a.videoUrl, b.videoUrl);
    EXPECT_EQ(a.voicePath, b.voicePath);
    EXPECT_EQ(a.voiceUrl, b.voiceUrl);
    EXPECT_EQ(a.voiceDuration, b.voiceDuration);
    EXPECT_EQ(a.emotionPath, b.emotionPath);
    EXPECT_EQ(a.localPositionPhoto.size(), b.localPositionPhoto.size());
    EXPECT_EQ(a.geolocations, b.geolocations);
    EXPECT_EQ(a.location, b.location);
    EXPECT_EQ(a.sender, b.sender);
    EXPECT_EQ(a.timestamp(), b.timestamp());
    EXPECT_EQ(a.actionInfo, b.actionInfo);
    EXPECT_EQ(a.actionTitleName, b.actionTitleName);
}

} // namespace

TEST(MessageRecord, ArchiveKeepsContentSideAndReadStateButDropsRowFlagsAndSource)
{
    for (const auto& original : everyKind()) {
        SCOPED_TRACE(original->messageMediaType);
        const auto decoded = QMMessage::unarchive(original->archivedData());
        ASSERT_TRUE(decoded);
        expectSameContent(*original, *decoded);
        EXPECT_EQ(decoded->bubbleMessageType, QMBubbleMessageTypeReceiving);
        EXPECT_EQ(decoded->avatarUrl, "http://avatar");
        EXPECT_EQ(decoded->isRead, original->isRead);
        // These fields were true before archiving, so false here means they are not written into
        // the archive.
        EXPECT_FALSE(decoded->cantLongTouch);
        EXPECT_FALSE(decoded->shouldShowUserName);
        EXPECT_FALSE(decoded->sended);
        EXPECT_TRUE(decoded->dataInfo.isEmpty());
    }
}

TEST(MessageRecord, CopyGoesThroughTheKindsCreatorAndIsASendingMessage)
{
    for (const auto& original : everyKind()) {
        SCOPED_TRACE(original->messageMediaType);
        const auto copy = original->copy();
        ASSERT_TRUE(copy);
        expectSameContent(*original, *copy);
        EXPECT_EQ(copy->bubbleMessageType, QMBubbleMessageTypeSending);
        EXPECT_TRUE(copy->avatarUrl.isNull());
        EXPECT_FALSE(copy->cantLongTouch);
        EXPECT_TRUE(copy->dataInfo.isEmpty());
        // Only the voice creator marks the copy as played.
        EXPECT_EQ(copy->isRead, original->messageMediaType == QMMessageMediaTypeVoice);
    }
    // Type 7 has no creator that copy can go through, so copy returns nothing for it.
    QMMessage unknown;
    unknown.messageMediaType = 7;
    EXPECT_FALSE(unknown.copy());
}

TEST(MessageRecord, DecodingMissingKeysLeavesFieldsEmptyAndGarbageGivesNothing)
{
    // An empty map leaves every field at its default: a null text, media type 0, unread and no
    // location.
    const auto m = QMMessage::initWithCoder({});
    EXPECT_TRUE(m->text.isNull());
    EXPECT_EQ(m->messageMediaType, 0);
    EXPECT_FALSE(m->isRead);
    EXPECT_FALSE(m->location.has_value());
    EXPECT_FALSE(QMMessage::unarchive("not an archive"));
}

TEST(MessageRecord, VoiceCreatorsAndNoticeRowNames)
{
    // Without the last argument the voice creator marks the record as played. This is why a copy
    // of the unread voice record in everyKind comes back read.
    EXPECT_TRUE(QMMessage::initWithVoicePath("p", "u", "3", "s", when())->isRead);
    EXPECT_FALSE(QMMessage::initWithVoicePath("p", "u", "3", "s", when(), false)->isRead);
    EXPECT_EQ(KXMessage::cellClassString(), "KXMessageTableViewCell");
    EXPECT_EQ(KXWithdrawMessage::cellClassString(), "KXWithdrawMessageTableViewCell");
    const KXMessage article("t", "c", "u", when());
    EXPECT_EQ(article.timestamp(), when());
    EXPECT_EQ(KXWithdrawMessage(when()).timestamp(), when());
}
