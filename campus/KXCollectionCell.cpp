/*
 * Lays out the card cell again with a smaller icon and a title that overlaps the icon's lower
 * edge. The base layout runs first and places the delete button and the mark.
 */
#include "campus/KXCollectionCell.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"

using namespace platform;

KXCollectionCell::KXCollectionCell(QWidget* parent) : KXCardCell(parent) {}

void KXCollectionCell::layoutSubviews()
{
    KXCardCell::layoutSubviews();
    const double width = bounds().width();
    const double height = bounds().height();
    const double icon = width * 0.3562388675353895;
    const double iconTop = height * 0.10023438577140494;
    ddCardImageView()->setFrame(QRectF((width - icon) / 2, iconTop, icon, icon));
    // The font base is 11, two points under the card cell's base, and it scales with the icon in
    // the same way.
    ddCardTitleLabel()->setFont(Font::systemFont((icon - 38) / 11.2 * 2 + 11));
    ddCardTitleLabel()->setFrame(QRectF(10, iconTop + icon - height * 0.05514959327174962, width - 20,
                                        height * 0.41362194953812215));
}
