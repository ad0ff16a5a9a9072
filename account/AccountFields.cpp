/*
 * Makes the parts of a hand-laid field row. Each part is a new, unparented widget with a fixed
 * frame, so the caller must add it to a board. The text field sits at the origin and takes its
 * height from the caller.
 */
#include "account/AccountFields.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/View.h"

namespace account {

platform::TextField* makeFormField(const QString& placeholder, qreal height, const QFont& font)
{
    auto* field = new platform::TextField;
    field->setFrame(QRectF(0, 0, 211, height));
    field->setBackgroundColor(Qt::transparent);
    field->setFont(font);
    field->setPlaceholderText(placeholder);
    field->setBorderStyle(platform::TextField::BorderNone);
    field->setClearButtonMode(platform::TextField::ClearWhileEditing);
    return field;
}

platform::ImageView* makeFieldIcon(const QString& name)
{
    auto* icon = new platform::ImageView(platform::Image::named(name));
    // The icon covers x 13–38 and y 15–40; the divider at x 50 leaves a 12-point gap and ends
    // level with it at y 40.
    icon->setFrame(QRectF(13, 15, 25, 25));
    return icon;
}

platform::View* makeFieldDivider(const QColor& color)
{
    auto* line = new platform::View;
    line->setFrame(QRectF(50, 16, 1, 24));
    line->setBackgroundColor(color);
    return line;
}

} // namespace account
