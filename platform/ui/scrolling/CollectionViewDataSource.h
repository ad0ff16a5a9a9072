#pragma once

#include "platform/ui/scrolling/IndexPath.h"

#include <QString>

// What a collection view shows: sections, items and the cell of each item,
// and the supplementary views its layout asks for. Only the item count and
// the cell are required.
namespace platform {

class CollectionView;
class CollectionViewCell;
class CollectionReusableView;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;

    virtual int numberOfSectionsInCollectionView(CollectionView*) { return 1; }
    virtual int numberOfItemsInSection(CollectionView* collectionView, int section) = 0;
    // Usually a cell from CollectionView::dequeueReusableCellWithReuseIdentifier().
    virtual CollectionViewCell* cellForItemAtIndexPath(CollectionView* collectionView,
                                                       const IndexPath& indexPath) = 0;
    // None leaves the element out.
    virtual CollectionReusableView* viewForSupplementaryElementOfKind(CollectionView*, const QString&,
                                                                      const IndexPath&)
    {
        return nullptr;
    }
};

} // namespace platform
