/*
 * Lays out a service row: a square icon sized to the row height with a margin, and the title
 * beside it, centred vertically. setRecord fills both from a record and lays the row out at once.
 */
#include "campus/DiscoveryTableViewCell.h"

#include "campus/DiscoveryShared.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/ImageLoader.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"

#include <QUrl>
#include <QVariantMap>

using namespace platform;

// The style argument is ignored, so the cell is always built in the subtitle style.
DiscoveryTableViewCell::DiscoveryTableViewCell(TableViewCellStyle, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Subtitle, reuseIdentifier, parent)
{
    setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
    imageView()->setCornerRadius(5);
    textLabel()->setFont(Font::systemFont(18));
}

void DiscoveryTableViewCell::setRecord(const QVariantMap& record)
{
    const QString name = availableStringValue(record.value(discovery::kAppName));
    textLabel()->setText(name);
    // A service the server sent without a name is still a row a screen reader can name.
    setAccessibleName(name.trimmed().isEmpty() ? QStringLiteral("未命名服务") : name);
    ImageLoader::shared()->setImageWithURL(imageView(), QUrl(availableStringValue(record.value(discovery::kAppIcon))),
                                           Image::named(discovery::kPlaceholderImage));
    // Lays out at once, so the frames are right before the table's next layout pass.
    layoutSubviews();
}

void DiscoveryTableViewCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // Cleared so a reused row does not show the previous service's icon while the new one loads.
    imageView()->setImage(Image());
    textLabel()->setText(QString());
}

void DiscoveryTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF content = QRectF(contentView()->rect());
    // For a 60-point row, the icon is 44 square at y 8, spanning x 10 to 54, and the title starts
    // at 64.
    const double side = content.height() - 16;
    imageView()->setFrame(QRectF(10, (content.height() - side) / 2, side, side));
    Label* title = textLabel();
    // Falls back to 22 while the label has no height yet.
    const double titleHeight = title->frame().height() > 0 ? title->frame().height() : 22;
    const double left = imageView()->frame().right() + 10;
    title->setFrame(QRectF(left, (content.height() - titleHeight) / 2, content.width() - left, titleHeight));
}
