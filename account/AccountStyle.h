#pragma once

#include <QColor>
#include <QString>

// Looks shared by the account screens.
namespace account {

// The phone's grouped-table background: screen backgrounds, borders, lines.
inline const QColor kGroupTableViewBackground(239, 239, 244);
// Numbers and names picked out in the account screens' texts.
inline const QString kHighlightHex = QStringLiteral("#ff992c");
// What the student can change in a form: editable text and chosen values.
inline const QColor kFormValueColor = QColor::fromRgbF(0.275f, 0.376f, 0.522f);

} // namespace account
