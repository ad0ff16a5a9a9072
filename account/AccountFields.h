#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace platform {
class ImageView;
class TextField;
class View;
}

// The parts of the account screens' hand-laid field boards.
namespace account {

// A clear, borderless field, 211 points wide, with a clear button while edited.
platform::TextField* makeFormField(const QString& placeholder, qreal height, const QFont& font);
// The 25-point icon left of a field.
platform::ImageView* makeFieldIcon(const QString& name);
// The short upright line between a field's icon and the field.
platform::View* makeFieldDivider(const QColor& color);

} // namespace account
