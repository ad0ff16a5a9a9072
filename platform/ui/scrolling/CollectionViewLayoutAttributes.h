#pragma once

#include "platform/ui/scrolling/IndexPath.h"

#include <QRectF>
#include <QString>

// Where one element of a collection view goes: a cell, a supplementary view
// (section header or footer, or a kind of the layout's own) or a decoration
// view, with its frame in content coordinates, whether it is hidden and its
// place in the stacking order (higher zIndex lies on top).
namespace platform {

enum class CollectionElementCategory { Cell, SupplementaryView, DecorationView };

inline const QString CollectionElementKindSectionHeader = QStringLiteral("UICollectionElementKindSectionHeader");
inline const QString CollectionElementKindSectionFooter = QStringLiteral("UICollectionElementKindSectionFooter");

struct CollectionViewLayoutAttributes {
    CollectionElementCategory representedElementCategory = CollectionElementCategory::Cell;
    QString representedElementKind;
    IndexPath indexPath = IndexPath::invalid();
    QRectF frame;
    bool hidden = false;
    int zIndex = 0;

    static CollectionViewLayoutAttributes forCell(const IndexPath& ip)
    {
        CollectionViewLayoutAttributes a;
        a.indexPath = ip;
        return a;
    }
    static CollectionViewLayoutAttributes forSupplementaryView(const QString& kind, const IndexPath& ip)
    {
        CollectionViewLayoutAttributes a;
        a.representedElementCategory = CollectionElementCategory::SupplementaryView;
        a.representedElementKind = kind;
        a.indexPath = ip;
        return a;
    }
    static CollectionViewLayoutAttributes forDecorationView(const QString& kind, const IndexPath& ip)
    {
        CollectionViewLayoutAttributes a;
        a.representedElementCategory = CollectionElementCategory::DecorationView;
        a.representedElementKind = kind;
        a.indexPath = ip;
        return a;
    }

    bool isValid() const { return indexPath.isValid(); }
    bool isCell() const { return representedElementCategory == CollectionElementCategory::Cell; }
    QPointF center() const { return frame.center(); }
    QSizeF size() const { return frame.size(); }

    friend bool operator==(const CollectionViewLayoutAttributes& a, const CollectionViewLayoutAttributes& b)
    {
        return a.representedElementCategory == b.representedElementCategory
            && a.representedElementKind == b.representedElementKind && a.indexPath == b.indexPath
            && a.frame == b.frame && a.hidden == b.hidden && a.zIndex == b.zIndex;
    }
};

} // namespace platform
