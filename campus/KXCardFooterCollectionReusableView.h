#pragma once

#include "platform/ui/scrolling/CollectionViewCell.h"

// A section footer of the menu grids: at half a point high, a hairline.
class KXCardFooterCollectionReusableView : public platform::CollectionReusableView {
    Q_OBJECT
public:
    explicit KXCardFooterCollectionReusableView(QWidget* parent = nullptr);
};
