/*
 * Shows the picked state of a customise cell: refreshLook turns the tick, the grey content
 * background, the two white hairlines and the spoken description on or off together. It is run
 * again after the base class's highlight and reuse handling, so the picked look is what stays on
 * screen.
 */
#include "campus/KXCustiomizeMenuCollectionCell.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/View.h"

using namespace platform;

KXCustiomizeMenuCollectionCell::KXCustiomizeMenuCollectionCell(QWidget* parent) : KXCollectionCell(parent)
{
    // The tick lives in the content view and stays hidden until the cell is picked; layoutSubviews
    // sets its real place.
    m_tick = new ImageView(Image::named(QStringLiteral("custiomize_dagou")), contentView());
    m_tick->setFrame(QRectF(0, 0, 21, 21));
    m_tick->hide();
    // Over the content: the lines mark the grey as one block with its row.
    m_topLine = new View(this);
    m_rightLine = new View(this);
    for (View* line : {m_topLine, m_rightLine}) {
        line->setBackgroundColor(Qt::white);
        line->hide();
    }
}

void KXCustiomizeMenuCollectionCell::setPicked(bool picked)
{
    m_picked = picked;
    refreshLook();
}

void KXCustiomizeMenuCollectionCell::refreshLook()
{
    m_tick->setVisible(m_picked);
    // An unpicked cell is transparent; the grey comes from the base class's selectedColor.
    contentView()->setBackgroundColor(m_picked ? selectedColor() : QColor(Qt::transparent));
    m_topLine->setVisible(m_picked);
    m_rightLine->setVisible(m_picked);
    setAccessibleDescription(m_picked ? QStringLiteral("已添加到校园首页") : QString());
}

void KXCustiomizeMenuCollectionCell::setHighlighted(bool highlighted)
{
    KXCollectionCell::setHighlighted(highlighted);
    // Redrawing the picked look here overrides whatever the base highlight changed.
    refreshLook();
}

void KXCustiomizeMenuCollectionCell::prepareForReuse()
{
    KXCollectionCell::prepareForReuse();
    // A reused cell starts unpicked; cellForItemAtIndexPath sets the state again from the manager.
    m_picked = false;
    refreshLook();
}

void KXCustiomizeMenuCollectionCell::layoutSubviews()
{
    KXCollectionCell::layoutSubviews();
    const double width = bounds().width();
    const double height = bounds().height();
    // Places the tick 6 points from the top-right corner: in a 125-wide cell its x is 125 − 27 =
    // 98.
    m_tick->setFrame(QRectF(width - 6 - 21, 6, 21, 21));
    m_topLine->setFrame(QRectF(0, 0, width, 0.5));
    m_rightLine->setFrame(QRectF(width - 0.5, 0, 0.5, height));
    // Raised on every pass so the lines stay above the content view.
    m_topLine->raise();
    m_rightLine->raise();
}
