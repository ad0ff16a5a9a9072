// The conversation kit's strings table (see the header).
#include "platform/ui/conversation/KitStrings.h"

#include <QHash>

namespace platform {

QString KitStrings::text(const QString& key)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("Video"), QStringLiteral("视频")},
        {QStringLiteral("TextDetail"), QStringLiteral("文本详情")},
    };
    return table.value(key, key);
}

} // namespace platform
