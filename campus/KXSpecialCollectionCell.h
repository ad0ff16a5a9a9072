#pragma once

#include "campus/KXCardCell.h"

namespace platform {
class View;
}

// The picture cards of the home's "KeltoMenuList" menus: the picture fills the
// card and no name shows under it. Thin lines part the cards; the side lines
// are drawn only where two cards meet, so the grid's outer edges stay open.
class KXSpecialCollectionCell : public KXCardCell {
    Q_OBJECT
public:
    explicit KXSpecialCollectionCell(QWidget* parent = nullptr);

    int index() const { return m_index; }
    void setIndex(int index);

    platform::View* topLine() const { return m_top; }
    platform::View* bottomLine() const { return m_bottom; }
    platform::View* leftLine() const { return m_left; }
    platform::View* rightLine() const { return m_right; }

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    platform::View* m_bottom = nullptr;
    platform::View* m_top = nullptr;
    platform::View* m_left = nullptr;
    platform::View* m_right = nullptr;
    int m_index = 0;
};
