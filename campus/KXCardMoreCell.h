/*
 * Declares a cell holding one image view and an edited flag. Setting the flag repaints nothing by
 * itself; the grey follows it only at the next highlight change.
 */
#pragma once

#include "platform/ui/scrolling/CollectionViewCell.h"

namespace platform {
class ImageView;
}

// The fixed "更多" entry at the end of the picked shortcuts.
class KXCardMoreCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    explicit KXCardMoreCell(QWidget* parent = nullptr);

    platform::ImageView* ddCardImageView() const { return m_ddCardImageView; }
    bool edited() const { return m_edited; }
    Q_INVOKABLE void setEdited(bool edited) { m_edited = edited; }

    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;

private:
    platform::ImageView* m_ddCardImageView = nullptr;
    bool m_edited = false;
};
