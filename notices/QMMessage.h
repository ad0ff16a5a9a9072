/*
 * Declares the chat message record that the conversation views read. The two enums fix the integer
 * codes stored in the qint64 kind and side fields, and QMGeoLocation holds one coordinate pair.
 * QMMessage keeps every kind's fields side by side in one flat record, and a message fills only
 * those of its own kind. Records are made through the static creators and passed around as
 * QMMessagePtr. encodeWithCoder and initWithCoder turn a record into a QVariantMap and back, while
 * archivedData and unarchive take it to and from a QByteArray.
 */
#pragma once

#include "notices/ConversationRecord.h"
#include "platform/ui/kernel/Image.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

// The values are fixed because they are stored as plain integers in messageMediaType, and the
// bubble view switches on them. Any other value falls to the views' default branches, which give a
// zero-size bubble that shows nothing.
enum QMMessageMediaType : qint64 {
    QMMessageMediaTypeText = 0,
    QMMessageMediaTypePhoto = 1,
    QMMessageMediaTypeVideo = 2,
    QMMessageMediaTypeVoice = 3,
    QMMessageMediaTypeEmotion = 4,
    QMMessageMediaTypeLocalPosition = 5,
    QMMessageMediaTypeTextAction = 6,
};

// Sending is 0, so a record whose side was never set is drawn on the sending (right) side.
enum QMBubbleMessageType : qint64 {
    QMBubbleMessageTypeSending = 0,
    QMBubbleMessageTypeReceiving = 1,
};

struct QMGeoLocation {
    double latitude = 0;
    double longitude = 0;
    // The defaulted comparison compares both doubles exactly, so two points a rounding error apart
    // are not equal.
    bool operator==(const QMGeoLocation&) const = default;
};

// One chat message of any media kind. A new record is empty and therefore on
// the sending side; the creators set only the fields they take.
class QMMessage : public ConversationRecord {
public:
    QMMessage() = default;

    static std::shared_ptr<QMMessage> initWithText(const QString& text, const QString& sender,
                                                   const QVariantMap& actionInfo,
                                                   const QString& actionTitleName, const QDateTime& timestamp);
    // Without the action arguments, actionInfo and actionTitleName stay empty.
    static std::shared_ptr<QMMessage> initWithText(const QString& text, const QString& sender,
                                                   const QDateTime& timestamp);
    static std::shared_ptr<QMMessage> initWithPhoto(const platform::Image& photo, const QString& thumbnailUrl,
                                                    const QString& originPhotoUrl, const QString& sender,
                                                    const QDateTime& timestamp);
    static std::shared_ptr<QMMessage> initWithVideoConverPhoto(const platform::Image& videoConverPhoto,
                                                               const QString& videoPath, const QString& videoUrl,
                                                               const QString& sender, const QDateTime& timestamp);
    // Without `isRead` the recording counts as already played.
    static std::shared_ptr<QMMessage> initWithVoicePath(const QString& voicePath, const QString& voiceUrl,
                                                        const QString& voiceDuration, const QString& sender,
                                                        const QDateTime& timestamp, bool isRead = true);
    static std::shared_ptr<QMMessage> initWithEmotionPath(const QString& emotionPath, const QString& sender,
                                                          const QDateTime& timestamp);
    // geolocations is the caption shown over the map picture, and location is the coordinate,
    // which may be absent.
    static std::shared_ptr<QMMessage> initWithLocalPositionPhoto(const platform::Image& localPositionPhoto,
                                                                 const QString& geolocations,
                                                                 const std::optional<QMGeoLocation>& location,
                                                                 const QString& sender, const QDateTime& timestamp);

    // Keyed archive: `shouldShowUserName`, `sended`, `cantLongTouch` and
    // `dataInfo` are not kept.
    QVariantMap encodeWithCoder() const;
    static std::shared_ptr<QMMessage> initWithCoder(const QVariantMap& coder);
    QByteArray archivedData() const;
    static std::shared_ptr<QMMessage> unarchive(const QByteArray& data);

    // A new record through the creator of this kind, carrying only the
    // fields that creator takes (so the copy is a sending message); none for
    // an unknown kind.
    std::shared_ptr<QMMessage> copy() const;

    // May be far longer than a bubble shows; the bubble view cuts it through shownText.
    QString text;
    platform::Image photo;
    QString thumbnailUrl;
    QString originPhotoUrl;
    platform::Image videoConverPhoto;
    QString videoPath;
    QString videoUrl;
    QString voicePath;
    QString voiceUrl;
    // Held as a string; the bubble view reads it with toInt to size a voice bubble, and empty or
    // non-numeric text counts as 0.
    QString voiceDuration;
    QString emotionPath;
    platform::Image localPositionPhoto;
    // Shown as white text in a label laid over the bottom of the photo.
    QString geolocations;
    // Empty when no coordinate is known.
    std::optional<QMGeoLocation> location;
    platform::Image avatar;
    QString avatarUrl;
    QString sender;
    bool shouldShowUserName = false;
    bool sended = false;
    // Holds a QMMessageMediaType code; it picks the bubble size, the picture name and which child
    // views are shown.
    qint64 messageMediaType = QMMessageMediaTypeText;
    // Holds a QMBubbleMessageType code; receiving bubbles are placed at the left edge, and all
    // others at the right.
    qint64 bubbleMessageType = QMBubbleMessageTypeSending;
    // Only voice messages use it: the bubble view shows an unread dot while it is false.
    bool isRead = false;
    bool cantLongTouch = false;
    QVariantMap actionInfo;
    QString actionTitleName;
    // Not archived, so it is lost in an encode and decode round trip.
    QVariantMap dataInfo;
};

using QMMessagePtr = std::shared_ptr<QMMessage>;
