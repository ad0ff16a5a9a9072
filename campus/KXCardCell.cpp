/*
 * Builds a menu grid cell from an icon, a title, a hidden delete button and a hidden corner mark,
 * all inside the content view. The constructor places them at fixed sizes, and layoutSubviews
 * rescales the icon, the title font and the positions from the bounds. The grey background follows
 * both the pressed state and the edited flag. Reuse clears the picture, the title, the flag and
 * the delete button, but leaves the corner mark as it is.
 */
#include "campus/KXCardCell.h"

#include "core/GVGlobalConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Image.h"
#include "platform/ui/kernel/ViewFrame.h"

using namespace platform;

KXCardCell::KXCardCell(QWidget* parent) : CollectionViewCell(parent)
{
    View* content = contentView();
    content->setBackgroundColor(Qt::transparent);
    // The size at construction only gives a first placement; layoutSubviews places everything
    // again once the cell is laid out.
    const QSizeF size = bounds().size();

    m_ddCardImageView = new ImageView(content);
    m_ddCardImageView->setFrame(QRectF(0, 0, 38, 38));
    ViewFrame::setCenter(m_ddCardImageView, QPointF(size.width() / 2, size.height() / 2 - 5));

    m_ddCardTitleLabel = new Label(content);
    m_ddCardTitleLabel->setFrame(QRectF(10, 56, 70, 30));
    m_ddCardTitleLabel->setBackgroundColor(Qt::transparent);
    m_ddCardTitleLabel->setTextAlignment(Qt::AlignHCenter);
    m_ddCardTitleLabel->setFont(Font::systemFont(13));
    m_ddCardTitleLabel->setTextColor(GVGlobalConfig::colorWithHexString(QStringLiteral("#727272")));
    ViewFrame::setCenter(m_ddCardTitleLabel, QPointF(size.width() / 2, size.height() / 2 + 20));

    m_deleteItemButton = new Button(Button::Custom, content);
    m_deleteItemButton->setFrame(QRectF(size.width() - 26, 10, 20, 20));
    m_deleteItemButton->setBackgroundImage(Image::named(QStringLiteral("Home_delete_icon")));
    m_deleteItemButton->setAccessibleName(QStringLiteral("删除"));
    m_deleteItemButton->hide();

    m_submitStateImageView = new ImageView(content);
    m_submitStateImageView->setFrame(QRectF(0, 0, 40, 40));
    m_submitStateImageView->hide();
}

QWidget* KXCardCell::deleteItemButton() const
{
    return m_deleteItemButton;
}

void KXCardCell::setEdited(bool edited)
{
    m_edited = edited;
    // Setting the edited flag keeps the grey after a press ends, because setHighlighted also
    // checks this flag.
    contentView()->setBackgroundColor(edited ? selectedColor() : QColor(Qt::transparent));
}

void KXCardCell::setSubmitState(const QString& state)
{
    m_submitState = state;
    if (state.isEmpty()) {
        m_submitStateImageView->hide();
        return;
    }
    // The mark's name comes from the server: a picture of the bundle, by name only.
    m_submitStateImageView->setImageNamed(platform::Bundle::plainName(state));
    m_submitStateImageView->show();
}

void KXCardCell::setHighlighted(bool highlighted)
{
    CollectionViewCell::setHighlighted(highlighted);
    contentView()->setBackgroundColor(highlighted || m_edited ? selectedColor() : QColor(Qt::transparent));
}

void KXCardCell::prepareForReuse()
{
    CollectionViewCell::prepareForReuse();
    contentView()->setBackgroundColor(Qt::transparent);
    m_deleteItemButton->hide();
    m_edited = false;
    // The corner mark is not reset here, so whoever fills the cell sets it again on each reuse.
    m_ddCardImageView->setImage(Image());
    m_ddCardTitleLabel->setText(QString());
}

void KXCardCell::layoutSubviews()
{
    const double width = bounds().width();
    const double height = bounds().height();
    // Worked example: an 80 × 80 cell gets a 38-point icon 10 points down, a 13-point font and a
    // 30-high title from y = 48. Each further 11.2 points of icon adds 2 to the font size.
    const double icon = 0.475 * width;
    m_ddCardImageView->setFrame(QRectF((width - icon) / 2, 0.125 * height, icon, icon));
    m_ddCardTitleLabel->setFont(Font::systemFont((icon - 38) / 11.2 * 2 + 13));
    m_ddCardTitleLabel->setFrame(QRectF(10, 0.125 * height + icon, width - 20, 0.375 * height));
    const QRectF button = m_deleteItemButton->frame();
    // The button and the mark keep their constructor sizes and are pinned to the top right: the
    // button 10 points in, the mark flush with the corner.
    m_deleteItemButton->setFrame(QRectF(width - 10 - button.width(), 10, button.width(), button.height()));
    const QRectF mark = m_submitStateImageView->frame();
    m_submitStateImageView->setFrame(QRectF(width - mark.width(), 0, mark.width(), mark.height()));
}
