#pragma once

#include "platform/ui/kernel/Image.h"

#include <QMarginsF>

class QMMessageBubbleFactory {
public:
    // The picture's name: the style entry for the side when set, else built
    // from style, side and kind.
    static QString bubbleImageNameForType(qint64 type, quint64 style, qint64 mediaType);
    static platform::Image bubbleImageViewForType(qint64 type, quint64 style, qint64 mediaType);
    static QMarginsF bubbleImageEdgeInsetsWithStyle(quint64 style);   // left, top, right, bottom
};
