/*
 * Builds the header as a transparent view holding a grey 16-point title label.
 */
#include "campus/KXCustiomizeMenuCardHeaderCollectionReusableView.h"

#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"

using namespace platform;

KXCustiomizeMenuCardHeaderCollectionReusableView::KXCustiomizeMenuCardHeaderCollectionReusableView(QWidget* parent)
    : CollectionReusableView(parent)
{
    setBackgroundColor(Qt::transparent);
    m_ddCardHeaderTitleLabel = new Label(this);
    m_ddCardHeaderTitleLabel->setBackgroundColor(Qt::transparent);
    m_ddCardHeaderTitleLabel->setFont(Font::systemFont(16));
    m_ddCardHeaderTitleLabel->setTextColor(Qt::gray);
}

void KXCustiomizeMenuCardHeaderCollectionReusableView::layoutSubviews()
{
    const QSizeF size = bounds().size();
    // Set on every layout pass so the label follows the header's size when the view is reused; it
    // starts 10 points in from the left.
    m_ddCardHeaderTitleLabel->setFrame(QRectF(10, 0, size.width(), size.height()));
}
