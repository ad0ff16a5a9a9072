#pragma once

#include "campus/KXCollectionCell.h"

namespace platform {
class ImageView;
class View;
}

// An application of the customise screen: a menu cell that shows, while the
// application is among the student's shortcuts, a tick in its corner on
// grey with two white hairlines. Pressing it changes nothing visible.
class KXCustiomizeMenuCollectionCell : public KXCollectionCell {
    Q_OBJECT
public:
    explicit KXCustiomizeMenuCollectionCell(QWidget* parent = nullptr);

    bool picked() const { return m_picked; }
    void setPicked(bool picked);
    platform::ImageView* tickImageView() const { return m_tick; }

    void setHighlighted(bool highlighted) override;
    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    void refreshLook();

    bool m_picked = false;
    platform::ImageView* m_tick = nullptr;
    platform::View* m_topLine = nullptr;
    platform::View* m_rightLine = nullptr;
};
