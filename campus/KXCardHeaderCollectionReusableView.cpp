/*
 * Sets up a section header with a bold orange title and two light grey line views. layoutSubviews
 * places them from the header's bounds: the title over the full height, one line along the top
 * edge and one along the bottom.
 */
#include "campus/KXCardHeaderCollectionReusableView.h"

#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/SystemColors.h"
#include "platform/ui/kernel/View.h"

using namespace platform;

KXCardHeaderCollectionReusableView::KXCardHeaderCollectionReusableView(QWidget* parent)
    : CollectionReusableView(parent)
{
    setBackgroundColor(SystemColors::groupTableViewBackgroundColor());
    m_ddCardHeaderTitleLabel = new Label(this);
    m_ddCardHeaderTitleLabel->setBackgroundColor(Qt::transparent);
    m_ddCardHeaderTitleLabel->setFont(Font::boldSystemFont(18));
    m_ddCardHeaderTitleLabel->setTextColor(QColor(254, 135, 40));
    m_top = new View(this);
    m_bottom = new View(this);
    for (View* line : {m_top, m_bottom})
        line->setBackgroundColor(QColor(230, 230, 230));
}

void KXCardHeaderCollectionReusableView::layoutSubviews()
{
    const double width = bounds().width();
    const double height = bounds().height();
    // The title fills the header from 10 points in (never past its edge); the
    // header only has its size once it is laid out.
    m_ddCardHeaderTitleLabel->setFrame(QRectF(10, 0, qMax(0.0, width - 10), height));
    m_top->setFrame(QRectF(0, 0, width, 0.5));
    // The bottom line starts half a point above the edge, so it stays inside the bounds.
    m_bottom->setFrame(QRectF(0, height - 0.5, width, 0.5));
}
