#pragma once

#include "platform/net/RequestError.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

class QWidget;

// What the discovery tab, the directory and the detail screen share: the
// keys of an open-app record, how they judge a notice-server reply, and the
// clear band between their sections.
namespace discovery {

inline const QString kDiscoveryTableViewCell = QStringLiteral("DiscoveryTableViewCell");
inline const QString kPlaceholderImage = QStringLiteral("app_moren");

inline const QString kId = QStringLiteral("id");
inline const QString kAppName = QStringLiteral("app_name");
inline const QString kAppIcon = QStringLiteral("app_icon");
inline const QString kAppUrl = QStringLiteral("app_url");
inline const QString kIsAdded = QStringLiteral("is_added");
inline const QString kIntroduction = QStringLiteral("introduction");

// The "data" of a successful reply. Otherwise none, after the toast: the
// network text for a transport error, the reply's "error" when it refuses.
std::optional<QVariant> successfulData(const platform::RequestError& error, const QVariant& reply);
// The same for a list; a success without a list counts as a failed transport.
std::optional<QVariantList> successfulList(const platform::RequestError& error, const QVariant& reply);

// A clear view for a section's header or footer.
QWidget* clearSectionView();

} // namespace discovery
