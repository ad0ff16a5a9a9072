#pragma once

#include <QColor>
#include <QString>

// Looks shared by the account screens.
namespace account {

// The phone's grouped-table background: screen backgrounds, borders, lines.
inline const QColor kGroupTableViewBackground(239, 239, 244);
// Numbers and names picked out in the account screens' texts.
inline const QString kHighlightHex = QStringLiteral("#ff992c");

} // namespace account
