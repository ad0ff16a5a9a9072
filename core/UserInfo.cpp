#include "core/UserInfo.h"

#include "platform/foundation/Values.h"

#include <QVariantMap>

using platform::availableStringValue;

std::shared_ptr<UserInfo> UserInfo::userInfoWithDictionary(const QVariant& dictionary)
{
    if (dictionary.typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap dict = dictionary.toMap();
    const QString uid = availableStringValue(dict.value(QStringLiteral("uid")));
    if (uid.isEmpty())
        return nullptr;
    auto user = std::make_shared<UserInfo>();
    user->uid = uid;
    user->token = availableStringValue(dict.value(QStringLiteral("token")));
    user->notice_mid = availableStringValue(dict.value(QStringLiteral("notice_mid")));
    user->notice_token = availableStringValue(dict.value(QStringLiteral("notice_token")));
    user->notice_uid = availableStringValue(dict.value(QStringLiteral("notice_uid")));
    return user;
}
