#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

#include <functional>

namespace platform { class RequestError; class ViewController; }

// The account requests' replies: an envelope of "Success", "Msg" and
// "ReturnObj". Each reader below toasts what the student is to see and
// hands back the envelope only when there is more to do with it.
namespace account {

// A reply that never came shows the network message and gives nothing.
std::optional<QVariantMap> receivedEnvelope(const platform::RequestError& error, const QVariant& reply);
// As receivedEnvelope, and the server's message shows whatever it says;
// true when the server did what was asked.
bool toastReply(const platform::RequestError& error, const QVariant& reply);
// As receivedEnvelope, and a refusal shows the server's message and gives nothing.
std::optional<QVariantMap> succeededEnvelope(const platform::RequestError& error, const QVariant& reply);

// The alert of a screen whose first request failed: titled with the
// message, "退出" takes the screen off its stack, "重新请求" runs `retry`.
void showRetryOrLeaveAlert(platform::ViewController* screen, const QString& tips, std::function<void()> retry);

bool replySucceeded(const QVariantMap& envelope);
QString replyMessage(const QVariantMap& envelope);

} // namespace account
