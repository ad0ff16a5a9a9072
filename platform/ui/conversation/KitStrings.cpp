#include "platform/ui/conversation/KitStrings.h"

#include <QHash>

namespace platform {

QString KitStrings::localizedString(const QString& key)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("Video"), QStringLiteral("视频")},
        {QStringLiteral("TextDetail"), QStringLiteral("文本详情")},
        {QStringLiteral("Photos"), QStringLiteral("照片")},
    };
    return table.value(key, key);
}

} // namespace platform
