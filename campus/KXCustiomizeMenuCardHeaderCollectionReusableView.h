/*
 * Declares a section header with a single title label that its users fill in.
 */
#pragma once

#include "platform/ui/scrolling/CollectionViewCell.h"

namespace platform {
class Label;
}

// A category title over its applications on the customise screen.
class KXCustiomizeMenuCardHeaderCollectionReusableView : public platform::CollectionReusableView {
    Q_OBJECT
public:
    explicit KXCustiomizeMenuCardHeaderCollectionReusableView(QWidget* parent = nullptr);
    // Made in the constructor and owned by the view, so it is not null after construction.
    platform::Label* ddCardHeaderTitleLabel() const { return m_ddCardHeaderTitleLabel; }
    void layoutSubviews() override;

private:
    platform::Label* m_ddCardHeaderTitleLabel = nullptr;
};
