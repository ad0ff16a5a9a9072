/*
 * Builds a timetable day header: two centred labels in one blue text colour over a clear
 * background, the smaller day of the month above the larger weekday, and a thin rule at the left
 * edge. The static createLabel and createLine factories also give the timetable grid its section
 * numbers and rules, so both share one look.
 */
#include "timetable/CurriculumItemView.h"

#include "core/GVGlobalConfig.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"

CurriculumItemView::CurriculumItemView(QWidget* parent) : platform::View(parent)
{
    setBackgroundColor(Qt::transparent);
    m_topLabel = createLabel(this);
    m_topLabel->setFont(platform::Font::systemFont(10));
    m_bottomLabel = createLabel(this);
    m_bottomLabel->setFont(platform::Font::systemFont(12));
    m_leftLine = createLine(this);
}

platform::Label* CurriculumItemView::createLabel(QWidget* parent)
{
    auto* label = new platform::Label(parent);
    label->setBackgroundColor(Qt::transparent);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setTextColor(GVGlobalConfig::colorWithHexString(QStringLiteral("#5b98d2")));
    return label;
}

platform::View* CurriculumItemView::createLine(QWidget* parent)
{
    auto* line = new platform::View(parent);
    // Starts with an empty frame; resizeEvent, or the caller for lines made elsewhere, places it.
    line->setFrame(QRectF());
    line->setBackgroundColor(GVGlobalConfig::colorWithHexString(QStringLiteral("#7ec4ea")));
    return line;
}

void CurriculumItemView::resizeEvent(QResizeEvent* event)
{
    platform::View::resizeEvent(event);
    const qreal w = width();
    const qreal half = height() / 2.0;
    m_topLabel->setFrame(QRectF(0, 1, w, half));
    // Each label takes half the height, 1 point in from its edge: a 32-point header puts the top
    // label at 1–17 and the bottom one at 15–31, so the two overlap by 2 points.
    m_bottomLabel->setFrame(QRectF(0, height() - 1 - half, w, half));
    // Half a point: drawn as one device pixel at the left edge.
    m_leftLine->setFrame(QRectF(0, 0, 1, height()));
}
