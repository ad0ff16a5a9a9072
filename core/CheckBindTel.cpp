#include "core/CheckBindTel.h"

#include "core/AppDelegate.h"
#include "core/KXAPIManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"

void CheckBindTel::checkBindTel()
{
    KXAPIManager::apiAjaxSystemCheckBindTelCompletionHandler(
        [](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            if (error)
                return;
            const QVariantMap envelope = reply.toMap();
            if (!platform::boolValue(envelope.value(QStringLiteral("Success")))
                || platform::availableStringValue(envelope.value(QStringLiteral("Msg"))) != QLatin1String("false"))
                return;
            platform::NotificationCenter::defaultCenter().postNotificationName(
                kBindPhoneNumber, platform::availableStringValue(envelope.value(QStringLiteral("ReturnObj"))));
        });
}
