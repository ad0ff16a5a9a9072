/*
 * Lays out a table row with a rounded picture on the left, a large title beside it and a 55×13
 * status picture under the title. The subtitle style is forced and its detail label deleted.
 * prepareForReuse clears the pictures and the text, and layoutSubviews places everything again
 * from the content view's size.
 */
#include "campus/AppHeaderTableViewCell.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"

using namespace platform;

AppHeaderTableViewCell::AppHeaderTableViewCell(TableViewCellStyle, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Subtitle, reuseIdentifier, parent)
{
    setAccessoryType(TableViewCellAccessory::None);
    setSelectionStyle(TableViewCellSelectionStyle::None);
    imageView()->setCornerRadius(5);
    textLabel()->setFont(Font::systemFont(20));
    textLabel()->setBackgroundColor(Qt::transparent);
    delete detailTextLabel();
    setBackgroundColor(Qt::transparent);
    // Made here so it exists before the first layout.
    statusIcon();
}

ImageView* AppHeaderTableViewCell::statusIcon()
{
    if (!m_statusIcon) {
        m_statusIcon = new ImageView(contentView());
        m_statusIcon->setFrame(QRectF(0, 0, 55, 13));
    }
    return m_statusIcon;
}

void AppHeaderTableViewCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    imageView()->setImage(Image());
    textLabel()->setText(QString());
    statusIcon()->setImage(Image());
}

void AppHeaderTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The picture is a square as tall as the row: a 70-high content view puts it from x 13 to 83
    // and the title at x 98.
    const double side = contentView()->height();
    const QRectF picture(13, 0, side, side);
    imageView()->setFrame(picture);
    Label* title = textLabel();
    title->setFrame(QRectF(picture.right() + 15, picture.top() + 8, contentView()->width() - picture.right() - 15,
                           title->frame().height()));
    const QSizeF state = statusIcon()->frame().size();
    // The status picture keeps its size, aligns left with the title, and its bottom sits 8 above
    // the picture's bottom.
    statusIcon()->setFrame(QRectF(QPointF(title->frame().left(), picture.bottom() - 8 - state.height()), state));
}
