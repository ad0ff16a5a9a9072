#pragma once

#include "platform/ui/controls/Button.h"

#include <QMarginsF>

// The week title in the navigation bar: the title with the down arrow, laid
// out as a phone button does it: image and title side by side and centred,
// each then moved by its own left inset, within a box 100 points wide.
class CurriculumTitleButton : public platform::Button {
    Q_OBJECT
public:
    explicit CurriculumTitleButton(QWidget* parent = nullptr);

    void setArrowInsets(const QMarginsF& insets);
    QMarginsF arrowInsets() const { return m_arrowInsets; }
    void setTitleInsets(const QMarginsF& insets);
    QMarginsF titleInsets() const { return m_titleInsets; }

    static constexpr qreal kBoxWidth = 100;
    // Room around the box for titles wider than it.
    static constexpr qreal kWidth = 180;

    // Where the arrow and the title are drawn now.
    QRectF arrowRect() const;
    QRectF titleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF contentBox() const;
    QMarginsF m_arrowInsets, m_titleInsets;
};
