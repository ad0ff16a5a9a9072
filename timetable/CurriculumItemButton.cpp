#include "timetable/CurriculumItemButton.h"

#include "platform/ui/Font.h"
#include "platform/ui/Layer.h"

#include <QPainter>
#include <QPainterPath>

CurriculumItemButton::CurriculumItemButton(QWidget* parent) : platform::Button(platform::Button::Custom, parent)
{
    setTitleFont(platform::Font::systemFont(11));
    setContentEdgeInsets(QMarginsF(1, 3, 1, 3));
}

void CurriculumItemButton::paintEvent(QPaintEvent*)
{
    // The layer's button draws one line; a course name wraps over as many
    // lines as its slots hold, from the top.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal radius = platform::Layer::cornerRadius(this);
    if (radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), radius, radius);
        p.setClipPath(clip);
    }
    const State s = state();
    platform::Image background = backgroundImage(s);
    if (background.isNull())
        background = backgroundImage(Normal);
    background.draw(p, QRectF(rect()));
    const QRectF content = QRectF(rect()).marginsRemoved(QMarginsF(1, 3, 1, 3));
    p.setFont(titleFont());
    const QColor color = titleColor(Normal);
    p.setPen(color.isValid() ? color : QColor(Qt::white));
    p.drawText(content, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, currentTitle());
}
