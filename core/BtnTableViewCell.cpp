/*
 * Turns a table row into a single centred bold title that fills the whole content view, with the
 * image view and detail label deleted and no accessory.
 */
#include "core/BtnTableViewCell.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"

BtnTableViewCell::BtnTableViewCell(platform::TableViewCellStyle, const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Subtitle, reuseIdentifier, parent)
{
    setAccessoryType(platform::TableViewCellAccessory::None);
    // Taken out of the row: the layout leaves deleted parts out.
    delete imageView();
    delete detailTextLabel();
    textLabel()->setFont(platform::Font::boldSystemFont(18));
    textLabel()->setTextAlignment(Qt::AlignCenter);
}

void BtnTableViewCell::prepareForReuse()
{
    platform::TableViewCell::prepareForReuse();
    // Clearing the text keeps a reused row from showing its previous title until the data source
    // sets a new one.
    textLabel()->setText(QString());
}

void BtnTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // Runs after the base layout, so this frame replaces whatever the base gave the title and
    // spans the full content rect.
    textLabel()->setGeometry(contentView()->rect());
}
