/*
 * Unwraps notice-server replies shaped as "success", "error" and "data" for the discovery screens,
 * showing a toast on every failure. Also builds the clear band used between sections.
 */
#include "campus/DiscoveryShared.h"

#include "core/MBProgressHUDAdd.h"
#include "platform/foundation/Values.h"

#include <QVariantMap>
#include <QWidget>

namespace discovery {

std::optional<QVariant> successfulData(const platform::RequestError& error, const QVariant& reply)
{
    if (error) {
        showToastMessag(kNetworkUnavailableMessage);
        return std::nullopt;
    }
    const QVariantMap envelope = reply.toMap();
    // A missing "success" counts as a refusal, and the toast then shows whatever "error" holds.
    if (!platform::boolValue(envelope.value(QStringLiteral("success")))) {
        showToastMessag(platform::availableStringValue(envelope.value(QStringLiteral("error"))));
        return std::nullopt;
    }
    return envelope.value(QStringLiteral("data"));
}

std::optional<QVariantList> successfulList(const platform::RequestError& error, const QVariant& reply)
{
    const std::optional<QVariant> data = successfulData(error, reply);
    if (!data)
        return std::nullopt;
    // A success whose "data" is a map, a string or missing is reported with the network message,
    // like a transport failure.
    if (data->typeId() != QMetaType::QVariantList) {
        showToastMessag(kNetworkUnavailableMessage);
        return std::nullopt;
    }
    return data->toList();
}

QWidget* clearSectionView()
{
    auto* view = new QWidget;
    view->setAttribute(Qt::WA_TranslucentBackground);
    return view;
}

} // namespace discovery
