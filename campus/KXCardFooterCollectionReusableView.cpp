/*
 * Paints the footer light grey, so the thin footer reads as a line.
 */
#include "campus/KXCardFooterCollectionReusableView.h"

KXCardFooterCollectionReusableView::KXCardFooterCollectionReusableView(QWidget* parent)
    : platform::CollectionReusableView(parent)
{
    setBackgroundColor(QColor(241, 241, 241));
}
