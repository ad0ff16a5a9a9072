/*
 * Sends the bind-phone check for the user logged in at send time. On reply it posts
 * kBindPhoneNumber with the "ReturnObj" text only when "Success" is true and "Msg" is exactly the
 * text "false".
 */
#include "core/CheckBindTel.h"

#include "core/AppDelegate.h"
#include "core/KXAPIManager.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"

void CheckBindTel::checkBindTel()
{
    // The id is captured now, so a reply that arrives after a logout or account switch can be
    // recognised and dropped.
    const QString requester = UserInfoManager::sharedInstance().currentUserId();
    KXAPIManager::apiAjaxSystemCheckBindTelCompletionHandler(
        [requester](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            // The number is the asking student's; nobody else's form gets it.
            if (error || !UserInfoManager::sharedInstance().isCurrentUser(requester))
                return;
            const QVariantMap envelope = reply.toMap();
            // Success paired with any other "Msg", a missing one included, is ignored just like a
            // failed reply.
            if (!platform::boolValue(envelope.value(QStringLiteral("Success")))
                || platform::availableStringValue(envelope.value(QStringLiteral("Msg"))) != QLatin1String("false"))
                return;
            platform::NotificationCenter::defaultCenter().postNotificationName(
                kBindPhoneNumber, platform::availableStringValue(envelope.value(QStringLiteral("ReturnObj"))));
        });
}
