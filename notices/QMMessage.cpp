/*
 * Builds the message records of the conversation screens and turns them into plain variant maps
 * and back. Each init factory goes through make(), which sets the media type, sender and
 * timestamp, and then fills the fields of its kind. encodeWithCoder writes pictures as PNG bytes
 * and the location as a latitude/longitude map. initWithCoder reads each field back with a type
 * check and leaves anything missing or mistyped at its default. archivedData and unarchive wrap
 * this pair in the platform archive format, and copy rebuilds a message through the factory of its
 * media type.
 */
#include "notices/QMMessage.h"

#include "platform/foundation/Archive.h"

#include <QBuffer>

namespace {

// A null image gives an invalid variant, which the encoder treats as nothing to write. Otherwise
// the pixmap is saved as PNG into an in-memory buffer.
QVariant pictureValue(const platform::Image& image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.pixmap().save(&buffer, "PNG");
    return bytes;
}

// Only a byte array that loads as a pixmap becomes a picture. Anything else, including bytes that
// do not decode, gives a null image.
platform::Image pictureFrom(const QVariant& value)
{
    QPixmap pixmap;
    if (value.typeId() == QMetaType::QByteArray && pixmap.loadFromData(value.toByteArray()))
        return platform::Image(pixmap);
    return {};
}

// Null strings are left out, while an empty but non-null string is still written.
void putText(QVariantMap& map, const char* key, const QString& text)
{
    if (!text.isNull())
        map.insert(QLatin1String(key), text);
}

// A missing key, or a value of another type, gives a null string rather than a converted value.
QString textFrom(const QVariantMap& map, const char* key)
{
    const QVariant v = map.value(QLatin1String(key));
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// Sets the fields every factory shares. The rest keep their defaults unless the factory or the
// caller sets them.
QMMessagePtr make(qint64 kind, const QString& sender, const QDateTime& timestamp)
{
    auto message = std::make_shared<QMMessage>();
    message->messageMediaType = kind;
    message->sender = sender;
    message->setTimestamp(timestamp);
    return message;
}

} // namespace

QMMessagePtr QMMessage::initWithText(const QString& text, const QString& sender, const QVariantMap& actionInfo,
                                     const QString& actionTitleName, const QDateTime& timestamp)
{
    auto m = make(QMMessageMediaTypeTextAction, sender, timestamp);
    m->text = text;
    m->actionInfo = actionInfo;
    m->actionTitleName = actionTitleName;
    return m;
}

QMMessagePtr QMMessage::initWithText(const QString& text, const QString& sender, const QDateTime& timestamp)
{
    auto m = make(QMMessageMediaTypeText, sender, timestamp);
    m->text = text;
    return m;
}

QMMessagePtr QMMessage::initWithPhoto(const platform::Image& photo, const QString& thumbnailUrl,
                                      const QString& originPhotoUrl, const QString& sender,
                                      const QDateTime& timestamp)
{
    auto m = make(QMMessageMediaTypePhoto, sender, timestamp);
    m->photo = photo;
    m->thumbnailUrl = thumbnailUrl;
    m->originPhotoUrl = originPhotoUrl;
    return m;
}

QMMessagePtr QMMessage::initWithVideoConverPhoto(const platform::Image& videoConverPhoto, const QString& videoPath,
                                                 const QString& videoUrl, const QString& sender,
                                                 const QDateTime& timestamp)
{
    auto m = make(QMMessageMediaTypeVideo, sender, timestamp);
    m->videoConverPhoto = videoConverPhoto;
    m->videoPath = videoPath;
    m->videoUrl = videoUrl;
    return m;
}

QMMessagePtr QMMessage::initWithVoicePath(const QString& voicePath, const QString& voiceUrl,
                                          const QString& voiceDuration, const QString& sender,
                                          const QDateTime& timestamp, bool isRead)
{
    auto m = make(QMMessageMediaTypeVoice, sender, timestamp);
    m->voicePath = voicePath;
    m->voiceUrl = voiceUrl;
    m->voiceDuration = voiceDuration;
    m->isRead = isRead;
    return m;
}

QMMessagePtr QMMessage::initWithEmotionPath(const QString& emotionPath, const QString& sender,
                                            const QDateTime& timestamp)
{
    auto m = make(QMMessageMediaTypeEmotion, sender, timestamp);
    m->emotionPath = emotionPath;
    return m;
}

QMMessagePtr QMMessage::initWithLocalPositionPhoto(const platform::Image& localPositionPhoto,
                                                   const QString& geolocations,
                                                   const std::optional<QMGeoLocation>& location,
                                                   const QString& sender, const QDateTime& timestamp)
{
    auto m = make(QMMessageMediaTypeLocalPosition, sender, timestamp);
    m->localPositionPhoto = localPositionPhoto;
    m->geolocations = geolocations;
    m->location = location;
    return m;
}

// messageMediaType, bubbleMessageType and isRead are always written; each other field is written
// only when set. So a plain text message encodes to little more than text, sender, timestamp and
// these three.
QVariantMap QMMessage::encodeWithCoder() const
{
    QVariantMap map;
    putText(map, "text", text);
    if (const QVariant p = pictureValue(photo); p.isValid())
        map.insert(QStringLiteral("photo"), p);
    putText(map, "thumbnailUrl", thumbnailUrl);
    putText(map, "originPhotoUrl", originPhotoUrl);
    if (const QVariant p = pictureValue(videoConverPhoto); p.isValid())
        map.insert(QStringLiteral("videoConverPhoto"), p);
    putText(map, "videoPath", videoPath);
    putText(map, "videoUrl", videoUrl);
    putText(map, "voicePath", voicePath);
    putText(map, "voiceUrl", voiceUrl);
    putText(map, "voiceDuration", voiceDuration);
    putText(map, "emotionPath", emotionPath);
    if (const QVariant p = pictureValue(localPositionPhoto); p.isValid())
        map.insert(QStringLiteral("localPositionPhoto"), p);
    putText(map, "geolocations", geolocations);
    // Written only when a location is present, as a map of two doubles.
    if (location)
        map.insert(QStringLiteral("location"),
                   QVariantMap{{QStringLiteral("latitude"), location->latitude},
                               {QStringLiteral("longitude"), location->longitude}});
    if (const QVariant p = pictureValue(avatar); p.isValid())
        map.insert(QStringLiteral("avatar"), p);
    putText(map, "avatarUrl", avatarUrl);
    putText(map, "sender", sender);
    if (timestamp().isValid())
        map.insert(QStringLiteral("timestamp"), timestamp());
    if (!actionInfo.isEmpty())
        map.insert(QStringLiteral("actionInfo"), actionInfo);
    putText(map, "actionTitleName", actionTitleName);
    map.insert(QStringLiteral("messageMediaType"), messageMediaType);
    map.insert(QStringLiteral("bubbleMessageType"), bubbleMessageType);
    map.insert(QStringLiteral("isRead"), isRead);
    return map;
}

// Missing numbers read as 0 and a missing isRead as false, which is how QVariant converts an
// invalid value.
QMMessagePtr QMMessage::initWithCoder(const QVariantMap& c)
{
    auto m = std::make_shared<QMMessage>();
    m->text = textFrom(c, "text");
    m->photo = pictureFrom(c.value(QStringLiteral("photo")));
    m->thumbnailUrl = textFrom(c, "thumbnailUrl");
    m->originPhotoUrl = textFrom(c, "originPhotoUrl");
    m->videoConverPhoto = pictureFrom(c.value(QStringLiteral("videoConverPhoto")));
    m->videoPath = textFrom(c, "videoPath");
    m->videoUrl = textFrom(c, "videoUrl");
    m->voicePath = textFrom(c, "voicePath");
    m->voiceUrl = textFrom(c, "voiceUrl");
    m->voiceDuration = textFrom(c, "voiceDuration");
    m->emotionPath = textFrom(c, "emotionPath");
    m->localPositionPhoto = pictureFrom(c.value(QStringLiteral("localPositionPhoto")));
    m->geolocations = textFrom(c, "geolocations");
    const QVariant loc = c.value(QStringLiteral("location"));
    // A location is restored only from a map; a missing latitude or longitude reads as 0.
    if (loc.typeId() == QMetaType::QVariantMap) {
        const QVariantMap l = loc.toMap();
        m->location = QMGeoLocation{l.value(QStringLiteral("latitude")).toDouble(),
                                    l.value(QStringLiteral("longitude")).toDouble()};
    }
    m->avatar = pictureFrom(c.value(QStringLiteral("avatar")));
    m->avatarUrl = textFrom(c, "avatarUrl");
    m->sender = textFrom(c, "sender");
    const QVariant ts = c.value(QStringLiteral("timestamp"));
    // Only a stored date-time sets the timestamp; any other value leaves it unset.
    if (ts.typeId() == QMetaType::QDateTime)
        m->setTimestamp(ts.toDateTime());
    const QVariant info = c.value(QStringLiteral("actionInfo"));
    if (info.typeId() == QMetaType::QVariantMap)
        m->actionInfo = info.toMap();
    m->actionTitleName = textFrom(c, "actionTitleName");
    m->messageMediaType = c.value(QStringLiteral("messageMediaType")).toLongLong();
    m->bubbleMessageType = c.value(QStringLiteral("bubbleMessageType")).toLongLong();
    m->isRead = c.value(QStringLiteral("isRead")).toBool();
    return m;
}

QByteArray QMMessage::archivedData() const
{
    return platform::archivedData(encodeWithCoder());
}

// Returns null when the bytes do not unarchive to a map.
QMMessagePtr QMMessage::unarchive(const QByteArray& data)
{
    const auto value = platform::unarchiveData(data);
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return nullptr;
    return initWithCoder(value->toMap());
}

// Passes on only what the factory of the media type takes. Avatar, avatarUrl and the bubble type
// are not passed, nor is the read flag for voice. An unknown media type gives null.
QMMessagePtr QMMessage::copy() const
{
    switch (messageMediaType) {
    case QMMessageMediaTypeText:
        return initWithText(text, sender, timestamp());
    case QMMessageMediaTypePhoto:
        return initWithPhoto(photo, thumbnailUrl, originPhotoUrl, sender, timestamp());
    case QMMessageMediaTypeVideo:
        return initWithVideoConverPhoto(videoConverPhoto, videoPath, videoUrl, sender, timestamp());
    case QMMessageMediaTypeVoice:
        return initWithVoicePath(voicePath, voiceUrl, voiceDuration, sender, timestamp());
    case QMMessageMediaTypeEmotion:
        return initWithEmotionPath(emotionPath, sender, timestamp());
    case QMMessageMediaTypeLocalPosition:
        return initWithLocalPositionPhoto(localPositionPhoto, geolocations, location, sender, timestamp());
    case QMMessageMediaTypeTextAction:
        return initWithText(text, sender, actionInfo, actionTitleName, timestamp());
    default:
        return nullptr;
    }
}
