#pragma once

#include "platform/ui/scrolling/CollectionViewCell.h"

namespace platform {
class Label;
class View;
}

// A section header of the menu grids: a grey band between two hairlines.
class KXCardHeaderCollectionReusableView : public platform::CollectionReusableView {
    Q_OBJECT
public:
    explicit KXCardHeaderCollectionReusableView(QWidget* parent = nullptr);
    platform::Label* ddCardHeaderTitleLabel() const { return m_ddCardHeaderTitleLabel; }
    void layoutSubviews() override;

private:
    platform::Label* m_ddCardHeaderTitleLabel = nullptr;
    platform::View* m_top = nullptr;
    platform::View* m_bottom = nullptr;
};
