#include "account/AccountReply.h"
#include "core/MBProgressHUDAdd.h"
#include "platform/foundation/Values.h"
#include "platform/net/RequestError.h"

namespace account {

std::optional<QVariantMap> receivedEnvelope(const platform::RequestError& error, const QVariant& reply)
{
    if (error) {
        showToastMessag(kNetworkUnavailableMessage);
        return std::nullopt;
    }
    return reply.toMap();
}

bool toastReply(const platform::RequestError& error, const QVariant& reply)
{
    const std::optional<QVariantMap> envelope = receivedEnvelope(error, reply);
    if (!envelope)
        return false;
    showToastMessag(replyMessage(*envelope));
    return replySucceeded(*envelope);
}

std::optional<QVariantMap> succeededEnvelope(const platform::RequestError& error, const QVariant& reply)
{
    std::optional<QVariantMap> envelope = receivedEnvelope(error, reply);
    if (envelope && !replySucceeded(*envelope)) {
        showToastMessag(replyMessage(*envelope));
        return std::nullopt;
    }
    return envelope;
}

bool replySucceeded(const QVariantMap& envelope)
{
    return platform::boolValue(envelope.value(QStringLiteral("Success")));
}

QString replyMessage(const QVariantMap& envelope)
{
    return platform::availableStringValue(envelope.value(QStringLiteral("Msg")));
}

} // namespace account
