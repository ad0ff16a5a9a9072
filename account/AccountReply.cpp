/*
 * Reads the account requests' replies in layers. receivedEnvelope deals with a failed transport.
 * toastReply and succeededEnvelope build on it, using replySucceeded and replyMessage to read the
 * envelope's "Success" and "Msg". showRetryOrLeaveAlert holds its screen only through a QPointer,
 * so an alert answered after the screen is gone does nothing.
 */
#include "account/AccountReply.h"
#include "core/MBProgressHUDAdd.h"
#include "platform/foundation/Values.h"
#include "platform/net/RequestError.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/overlays/AlertView.h"

#include <QPointer>

namespace account {

std::optional<QVariantMap> receivedEnvelope(const platform::RequestError& error, const QVariant& reply)
{
    if (error) {
        showToastMessag(kNetworkUnavailableMessage);
        return std::nullopt;
    }
    // A reply that is not a map becomes an empty map, which still counts as received.
    return reply.toMap();
}

bool toastReply(const platform::RequestError& error, const QVariant& reply)
{
    const std::optional<QVariantMap> envelope = receivedEnvelope(error, reply);
    if (!envelope)
        return false;
    // The server's message shows whether the request succeeded or not.
    showToastMessag(replyMessage(*envelope));
    return replySucceeded(*envelope);
}

std::optional<QVariantMap> succeededEnvelope(const platform::RequestError& error, const QVariant& reply)
{
    std::optional<QVariantMap> envelope = receivedEnvelope(error, reply);
    // A network failure was already toasted inside receivedEnvelope, so only a refusal is toasted
    // here.
    if (envelope && !replySucceeded(*envelope)) {
        showToastMessag(replyMessage(*envelope));
        return std::nullopt;
    }
    return envelope;
}

void showRetryOrLeaveAlert(platform::ViewController* screen, const QString& tips, std::function<void()> retry)
{
    QPointer<platform::ViewController> weak(screen);
    platform::AlertView::showWithTitle(tips, QString(), QStringLiteral("退出"), {QStringLiteral("重新请求")},
                                       [weak, retry](platform::AlertView*, int buttonIndex) {
                                           if (!weak)
                                               return;
                                           // Index 1 is taken as the "重新请求" button; any other
                                           // index leaves the screen.
                                           if (buttonIndex == 1) {
                                               retry();
                                               return;
                                           }
                                           // Only a screen still on top leaves.
                                           platform::NavigationController* nav = weak->navigationController();
                                           // A screen that something else has already covered or
                                           // popped stays where it is.
                                           if (nav && nav->topViewController() == weak)
                                               nav->popViewControllerAnimated(true);
                                       });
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
