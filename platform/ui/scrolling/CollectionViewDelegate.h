#pragma once

#include "platform/ui/scrolling/IndexPath.h"

#include <QMarginsF>
#include <QSizeF>
#include <optional>

// Optional questions and events of a collection view. A question answered
// with no value counts as not asked (the view or layout uses its own
// setting); events do nothing by default.
namespace platform {

class CollectionView;
class CollectionViewLayout;

class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;

    virtual std::optional<bool> shouldHighlightItemAtIndexPath(CollectionView*, const IndexPath&) { return {}; }
    virtual void didHighlightItemAtIndexPath(CollectionView*, const IndexPath&) {}
    virtual void didUnhighlightItemAtIndexPath(CollectionView*, const IndexPath&) {}
    virtual std::optional<bool> shouldSelectItemAtIndexPath(CollectionView*, const IndexPath&) { return {}; }
    virtual void didSelectItemAtIndexPath(CollectionView*, const IndexPath&) {}
    virtual void didDeselectItemAtIndexPath(CollectionView*, const IndexPath&) {}

    virtual void scrollViewDidScroll(CollectionView*) {}
    virtual void scrollViewWillBeginDragging(CollectionView*) {}
    virtual void scrollViewDidEndDragging(CollectionView*, bool) {}
};

// The flow layout's questions, per item and per section.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
public:
    virtual std::optional<QSizeF> sizeForItemAtIndexPath(CollectionView*, CollectionViewLayout*, const IndexPath&)
    {
        return {};
    }
    virtual std::optional<QMarginsF> insetForSectionAtIndex(CollectionView*, CollectionViewLayout*, int)
    {
        return {};
    }
    virtual std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView*, CollectionViewLayout*, int)
    {
        return {};
    }
    virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView*, CollectionViewLayout*,
                                                                           int)
    {
        return {};
    }
    virtual std::optional<QSizeF> referenceSizeForHeaderInSection(CollectionView*, CollectionViewLayout*, int)
    {
        return {};
    }
    virtual std::optional<QSizeF> referenceSizeForFooterInSection(CollectionView*, CollectionViewLayout*, int)
    {
        return {};
    }
};

} // namespace platform
