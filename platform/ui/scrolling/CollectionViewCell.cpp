/*
 * Keeps a cell's content view covering the whole cell, and runs layoutSubviews() after every
 * resize of any reusable view so subclasses can lay out at the new size.
 */
#include "platform/ui/scrolling/CollectionViewCell.h"

#include <QResizeEvent>

namespace platform {

CollectionReusableView::CollectionReusableView(QWidget* parent) : View(parent) {}

void CollectionReusableView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    layoutSubviews();
}

CollectionViewCell::CollectionViewCell(QWidget* parent) : CollectionReusableView(parent)
{
    m_contentView = new View(this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
}

void CollectionViewCell::resizeEvent(QResizeEvent* event)
{
    // The content view is resized before the base handler runs layoutSubviews(), so subclass
    // layout already sees the content view at the new size.
    m_contentView->setGeometry(rect());
    CollectionReusableView::resizeEvent(event);
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    // Only stores the flag; a subclass that overrides this decides how the cell looks.
    m_highlighted = highlighted;
}

void CollectionViewCell::setSelected(bool selected)
{
    m_selected = selected;
}

} // namespace platform
