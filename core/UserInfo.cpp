#include "core/UserInfo.h"

#include "platform/foundation/Values.h"

#include <QVariantMap>

namespace {

// A missing or null value is the empty text, never a null string: signing
// writes "(null)" only when there is no record at all.
QString fieldText(const QVariantMap& dict, const char* key)
{
    const QString text = platform::availableStringValue(dict.value(QLatin1String(key)));
    return text.isNull() ? QString(QLatin1String("")) : text;
}

} // namespace

std::shared_ptr<UserInfo> UserInfo::userInfoWithDictionary(const QVariant& dictionary)
{
    if (dictionary.typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap dict = dictionary.toMap();
    const QString uid = fieldText(dict, "uid");
    if (uid.isEmpty())
        return nullptr;
    auto user = std::make_shared<UserInfo>();
    user->uid = uid;
    user->token = fieldText(dict, "token");
    user->notice_mid = fieldText(dict, "notice_mid");
    user->notice_token = fieldText(dict, "notice_token");
    user->notice_uid = fieldText(dict, "notice_uid");
    return user;
}
