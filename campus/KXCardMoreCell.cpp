/*
 * Shows a single icon, centred again on every layout, and greys the content view while the cell is
 * pressed or while the edited flag is set.
 */
#include "campus/KXCardMoreCell.h"

#include "campus/KXCardCell.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/ViewFrame.h"

using namespace platform;

KXCardMoreCell::KXCardMoreCell(QWidget* parent) : CollectionViewCell(parent)
{
    contentView()->setBackgroundColor(Qt::transparent);
    m_ddCardImageView = new ImageView(contentView());
    m_ddCardImageView->setFrame(QRectF(0, 0, 30, 30));
}

void KXCardMoreCell::setHighlighted(bool highlighted)
{
    CollectionViewCell::setHighlighted(highlighted);
    // Uses the card cell's grey, so both kinds of cell look the same when pressed.
    contentView()->setBackgroundColor(highlighted || m_edited ? KXCardCell::selectedColor() : QColor(Qt::transparent));
}

void KXCardMoreCell::layoutSubviews()
{
    ViewFrame::setCenter(m_ddCardImageView, bounds().center());
}
