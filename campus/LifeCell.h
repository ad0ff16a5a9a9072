#pragma once

#include "platform/ui/scrolling/CollectionViewCell.h"

#include <QPointer>

namespace platform {
class ImageView;
class Label;
}

// The picture-and-title item of the module grids: a square picture at the
// top left and the title under it, centred. Reached by Tab and pressed by
// Space or Return like a tap.
class LifeCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    explicit LifeCell(QWidget* parent = nullptr);
    ~LifeCell() override;

    platform::ImageView* lifeBtn() const { return m_lifeBtn; }
    platform::Label* lifeLab() const { return m_lifeLab; }
    // The title's frame in the cell's coordinates; it reaches past the
    // cell's sides, so it lies beside the cell in the grid's content.
    QRectF lifeLabFrame() const { return m_lifeLabFrame; }

    void layoutSubviews() override;
    void prepareForReuse() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    platform::ImageView* m_lifeBtn;
    void placeTitle();

    QPointer<platform::Label> m_lifeLab;
    QRectF m_lifeLabFrame;
};
