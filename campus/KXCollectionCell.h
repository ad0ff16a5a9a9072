#pragma once

#include "campus/KXCardCell.h"

// The card cell with a smaller icon for the three-column grids.
class KXCollectionCell : public KXCardCell {
    Q_OBJECT
public:
    explicit KXCollectionCell(QWidget* parent = nullptr);
    void layoutSubviews() override;
};
