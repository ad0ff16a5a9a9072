#pragma once

#include "platform/ui/controls/Button.h"

#include <QStaticText>
#include <QVariantMap>

// A course on the grid: "Course@Room" in white, top-aligned and wrapped, on
// the course colour (darker while pressed), with rounded corners.
class CurriculumItemButton : public platform::Button {
    Q_OBJECT
public:
    explicit CurriculumItemButton(QWidget* parent = nullptr);

    // The course record, with "DayOfWeek" of its day.
    QVariantMap dataInfo() const { return m_dataInfo; }
    void setDataInfo(const QVariantMap& dataInfo) { m_dataInfo = dataInfo; }
    // The background of the normal and the pressed state.
    void setColorImages(const platform::Image& normal, const platform::Image& highlighted);
    // The colour the tile sits on: translucent course colours are drawn
    // opaque, blended over it beforehand (the same picture, a cheaper fill).
    void setBackdropColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantMap m_dataInfo;
    QColor m_fill, m_pressedFill;   // of one-pixel colour images, else invalid
    QColor m_backdrop;
    QStaticText m_text;
    QString m_textTitle;
    int m_textWidth = -1;
};
