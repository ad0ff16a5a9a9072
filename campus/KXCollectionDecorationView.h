#pragma once

#include "platform/ui/scrolling/CollectionViewCell.h"

namespace platform {
class View;
}

// Behind a row of three cells: the row's top line and the two column lines.
class KXCollectionDecorationView : public platform::CollectionReusableView {
    Q_OBJECT
public:
    explicit KXCollectionDecorationView(QWidget* parent = nullptr);
    platform::View* topLine() const { return m_top; }
    platform::View* leftLine() const { return m_left; }
    platform::View* rightLine() const { return m_right; }
    void layoutSubviews() override;

private:
    platform::View* m_top = nullptr;
    platform::View* m_left = nullptr;
    platform::View* m_right = nullptr;
};
