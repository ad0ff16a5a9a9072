/*
 * The base layout answers every query with empty results. It keeps the prepared flag that
 * prepareIfNeeded() uses, the attached view it notifies and the decoration view factories it holds
 * per kind.
 */
#include "platform/ui/scrolling/CollectionViewLayout.h"

#include "platform/ui/scrolling/CollectionView.h"

namespace platform {

CollectionViewLayout::CollectionViewLayout(QObject* parent) : QObject(parent) {}

CollectionViewLayout::~CollectionViewLayout() = default;

QList<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForElementsInRect(const QRectF&)
{
    return {};
}

CollectionViewLayoutAttributes CollectionViewLayout::layoutAttributesForItemAtIndexPath(const IndexPath&)
{
    return {};
}

CollectionViewLayoutAttributes CollectionViewLayout::layoutAttributesForSupplementaryViewOfKind(const QString&,
                                                                                                const IndexPath&)
{
    return {};
}

CollectionViewLayoutAttributes CollectionViewLayout::layoutAttributesForDecorationViewOfKind(const QString&,
                                                                                             const IndexPath&)
{
    return {};
}

void CollectionViewLayout::invalidateLayout()
{
    // Clearing the flag makes the next prepareIfNeeded() run prepareLayout() again.
    m_prepared = false;
    // The pointer is null when detached or when the view was destroyed, since it is a QPointer.
    if (m_collectionView)
        m_collectionView->setNeedsLayout();
}

void CollectionViewLayout::registerDecorationViewClass(const QString& kind, ViewFactory factory)
{
    // Registering a kind again replaces its earlier factory.
    m_decorations.insert(kind, std::move(factory));
}

void CollectionViewLayout::setCollectionView(CollectionView* view)
{
    // Attaching the same view again sends no notification.
    if (m_collectionView == view)
        return;
    m_collectionView = view;
    // The new view needs a fresh prepare; the hook and then the signal run after the pointer is
    // set.
    m_prepared = false;
    collectionViewDidChange();
    emit collectionViewChanged();
}

} // namespace platform
