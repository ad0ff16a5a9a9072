/*
 * Draws three light grey half-point lines behind a row: one across the top and two upright lines
 * near one third and two thirds of the width, matching three equal columns.
 */
#include "campus/KXCollectionDecorationView.h"

#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/ViewFrame.h"

using namespace platform;

KXCollectionDecorationView::KXCollectionDecorationView(QWidget* parent) : CollectionReusableView(parent)
{
    setBackgroundColor(Qt::transparent);
    m_top = new View(this);
    m_left = new View(this);
    m_right = new View(this);
    for (View* line : {m_top, m_left, m_right})
        line->setBackgroundColor(QColor(240, 240, 240));
}

void KXCollectionDecorationView::layoutSubviews()
{
    const double width = bounds().width();
    const double height = bounds().height();
    m_top->setFrame(QRectF(0, 0, width, 0.5));
    m_left->setFrame(QRectF(0, 0, 0.5, height));
    // Worked example: a 375-wide row puts the centres of the two upright lines at 124.5 and 250.
    ViewFrame::setCenter(m_left, QPointF(width / 3 - 0.5, height / 2));
    m_right->setFrame(QRectF(0, 0, 0.5, height));
    ViewFrame::setCenter(m_right, QPointF(width - width / 3, height / 2));
}
