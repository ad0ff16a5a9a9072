/*
 * Lays out a picture card: a square picture centred in the cell, no title, and four thin separator
 * lines. setIndex decides which side lines show from the item's column in a three-wide grid.
 * prepareForReuse hides them again, so setIndex must run after each dequeue.
 */
#include "campus/KXSpecialCollectionCell.h"

#include "core/GVGlobalConfig.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/View.h"

using namespace platform;

namespace {

// How much of the card's height is left around the picture: the card
// artwork is 72.53 points high with 18 of them around its picture.
constexpr double kPictureMarginShare = 18 / 72.53;

// One separator line in the light grey #f0f0f0.
View* hairline(QWidget* parent)
{
    auto* line = new View(parent);
    line->setBackgroundColor(GVGlobalConfig::colorWithHexString(QStringLiteral("#f0f0f0")));
    return line;
}

}

KXSpecialCollectionCell::KXSpecialCollectionCell(QWidget* parent) : KXCardCell(parent)
{
    m_bottom = hairline(contentView());
    m_top = hairline(contentView());
    m_left = hairline(contentView());
    m_right = hairline(contentView());
    // The side lines stay hidden until setIndex places the cell in a column.
    m_left->hide();
    m_right->hide();
}

void KXSpecialCollectionCell::setIndex(int index)
{
    m_index = index;
    // For example, index 3 is column 0 (left line hidden, right shown), index 4 is column 1 (both
    // shown), and index 5 is column 2 (right line hidden).
    const int column = index % 3;
    m_left->setVisible(column != 0);
    m_right->setVisible(column != 2);
}

void KXSpecialCollectionCell::prepareForReuse()
{
    KXCardCell::prepareForReuse();
    // Side lines are hidden on reuse, so a cell moved to another column does not keep its old
    // lines.
    m_left->hide();
    m_right->hide();
}

void KXSpecialCollectionCell::layoutSubviews()
{
    KXCardCell::layoutSubviews();
    const double width = bounds().width();
    const double height = bounds().height();
    // The picture takes the height minus its margin share. A cell 100 high gives 100 − 24.82 ≈
    // 75.18 for each side of the square.
    const double icon = height - height * kPictureMarginShare;
    ddCardImageView()->setFrame(QRectF((width - icon) / 2, (height - icon) / 2, icon, icon));
    ddCardTitleLabel()->hide();
    // The top and bottom lines are 2 points thick and the side lines half a point, each inside the
    // cell's bounds.
    m_top->setFrame(QRectF(0, 0, width, 2));
    m_bottom->setFrame(QRectF(0, height - 2, width, 2));
    m_left->setFrame(QRectF(0, 0, 0.5, height));
    m_right->setFrame(QRectF(width - 0.5, 0, 0.5, height));
}
