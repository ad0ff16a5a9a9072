/*
 * Picks the stretchable background picture for a bubble from its side and media kind.
 * bubbleImageNameForType builds a name from style, side and kind, and the appearance table's entry
 * for that side replaces it when present. bubbleImageViewForType loads the chosen name and
 * stretches it with the fixed cap insets.
 */
#include "notices/QMMessageBubbleFactory.h"

#include "notices/QMConfigurationHelper.h"
#include "notices/QMMessage.h"

QString QMMessageBubbleFactory::bubbleImageNameForType(qint64 type, quint64 style, qint64 mediaType)
{
    // Example: style 0, receiving, text gives "parloBubble_Receiving_Solid".
    QString name = style == 0 ? QStringLiteral("parloBubble") : QString();
    name += type == QMBubbleMessageTypeReceiving ? QStringLiteral("_Receiving") : QStringLiteral("_Sending");
    switch (mediaType) {
    case QMMessageMediaTypeText:
    case QMMessageMediaTypePhoto:
    case QMMessageMediaTypeVideo:
    case QMMessageMediaTypeVoice:
    case QMMessageMediaTypeTextAction:
        name += QStringLiteral("_Solid");
        break;
    // Emotion and local-position kinds get no suffix, for example "parloBubble_Sending".
    default:
        break;
    }
    const QVariantMap table = QMConfigurationHelper::appearance().messageTableStyle();
    const QString key = type == QMBubbleMessageTypeReceiving ? QMTableStyle::receivingBubbleImage
                                                              : QMTableStyle::sendingBubbleImage;
    // A configured entry wins for every style and kind of that side.
    if (table.contains(key))
        return table.value(key).toString();
    return name;
}

platform::Image QMMessageBubbleFactory::bubbleImageViewForType(qint64 type, quint64 style, qint64 mediaType)
{
    return platform::Image::named(bubbleImageNameForType(type, style, mediaType))
        .resizableWithCapInsets(bubbleImageEdgeInsetsWithStyle(style));
}

QMarginsF QMMessageBubbleFactory::bubbleImageEdgeInsetsWithStyle(quint64)
{
    // Top 30, left 28, bottom 85, right 28.
    return QMarginsF(28, 30, 28, 85);
}
