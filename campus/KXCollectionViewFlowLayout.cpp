/*
 * Draws one decoration view behind every row of every section, on top of the reorderable flow
 * layout. prepareLayout runs the base layout first, then walks the sections row by row and asks
 * the collection view's delegate for each row's decoration size and offset, storing the results in
 * m_decorations. layoutAttributesForElementsInRect adds the stored frames that are not empty and
 * meet the rect. layoutAttributesForDecorationViewOfKind looks one up by kind and index path, and
 * falls back to a plain placeholder.
 */
#include "campus/KXCollectionViewFlowLayout.h"

#include "campus/KXCollectionDecorationView.h"
#include "platform/ui/scrolling/CollectionView.h"

#include <cmath>

using namespace platform;

KXCollectionViewFlowLayout::KXCollectionViewFlowLayout(QObject* parent) : RQReorderableCollectionViewFlowLayout(parent)
{
    // Two kinds are registered: the real row view, and a plain reusable view returned for index
    // paths that have no recorded decoration.
    registerClassForDecorationViewOfKind<KXCollectionDecorationView>(kDecorationKind);
    registerClassForDecorationViewOfKind<CollectionReusableView>(kNoneDecorationKind);
}

void KXCollectionViewFlowLayout::prepareLayout()
{
    RQReorderableCollectionViewFlowLayout::prepareLayout();
    // The list is cleared before the early returns, so a layout with no view or with another kind
    // of delegate keeps no stale decorations.
    m_decorations.clear();
    CollectionView* cv = collectionView();
    if (!cv)
        return;
    // Only a delegate implementing KXCollectionViewDelegateFlowLayout can size rows; any other
    // delegate gets no decorations.
    auto* d = dynamic_cast<KXCollectionViewDelegateFlowLayout*>(cv->delegate());
    if (!d)
        return;

    // The row count is worked out in single precision, as the grids' sizes are.
    const float spacing = float(minimumInteritemSpacing());
    const float contentWidth = float(collectionViewContentSize().width());
    const QMarginsF inset = sectionInset();
    const float itemWidth = float(itemSize().width());
    // Example: spacing 0, content width 375, no insets and item width 125 give floor(375 / 125) =
    // 3 items per row.
    const float perRow = std::floor((spacing + contentWidth - float(inset.left()) - float(inset.right()))
                                    / (itemWidth + spacing));
    // A zero, negative, NaN or infinite result (such as zero width with zero spacing) falls back
    // to one per row, so the row division below never divides by zero.
    const int n = perRow >= 1 && std::isfinite(perRow) ? int(perRow) : 1;

    // An unset reference size counts as none.
    const double header = qMax(0.0, headerReferenceSize().height());
    const double footer = qMax(0.0, footerReferenceSize().height());
    double y = 0;
    // y is the running content offset: it holds the bottom of the last row placed.
    for (int s = 0; s < cv->numberOfSections(); ++s) {
        y += header + inset.top();
        const int count = cv->numberOfItemsInSection(s);
        // Ceiling division: 7 items at 3 per row make 3 rows, and an empty section makes none, so
        // it gets no decoration.
        const int rows = (count + n - 1) / n;
        for (int r = 0; r < rows; ++r) {
            if (r > 0)
                y += minimumLineSpacing();
            y += itemSize().height();
            const QPointF offset = d->decorationViewAdjustmentForRow(cv, this, r, s).value_or(QPointF());
            const QSizeF size = d->referenceSizeForDecorationViewForRow(cv, this, r, s);
            auto a = CollectionViewLayoutAttributes::forDecorationView(kDecorationKind, IndexPath(s, r));
            // The frame's top is the row's bottom plus the delegate's offset, and x is the offset
            // alone, so the delegate must pull the view up by a row height to cover its row.
            a.frame = QRectF(offset.x(), y + offset.y(), size.width(), size.height());
            // The negative z keeps the decoration behind the cells.
            a.zIndex = -1;
            m_decorations << a;
        }
        y += inset.bottom() + footer;
    }
}

QList<CollectionViewLayoutAttributes> KXCollectionViewFlowLayout::layoutAttributesForElementsInRect(const QRectF& rect)
{
    QList<CollectionViewLayoutAttributes> all = RQReorderableCollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
    for (const CollectionViewLayoutAttributes& a : std::as_const(m_decorations))
        if (!a.frame.isEmpty() && a.frame.intersects(rect))
            all << a;
    return all;
}

CollectionViewLayoutAttributes KXCollectionViewFlowLayout::layoutAttributesForDecorationViewOfKind(
    const QString& kind, const IndexPath& indexPath)
{
    // Brings m_decorations up to date before the lookup.
    prepareIfNeeded();
    for (const CollectionViewLayoutAttributes& a : std::as_const(m_decorations))
        if (a.representedElementKind == kind && a.indexPath == indexPath)
            return a;
    // An unmatched request gets a placeholder of the plain kind instead of a missing view.
    return CollectionViewLayoutAttributes::forDecorationView(kNoneDecorationKind, indexPath);
}
