/*
 * Builds an article notice from its title, summary text, picture address and time.
 */
#include "notices/KXMessage.h"

KXMessage::KXMessage(const QString& title, const QString& contentText, const QString& contentImgUrl,
                     const QDateTime& timestamp)
    : msTitle(title), msContentText(contentText), msContentImgUrl(contentImgUrl)
{
    setTimestamp(timestamp);
}
