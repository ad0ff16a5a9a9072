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

namespace {
QColor onePixelColor(const platform::Image& image)
{
    if (image.size() != QSizeF(1, 1) || image.hasCaps())
        return {};
    return image.pixmap().toImage().pixelColor(0, 0);
}
} // namespace

void CurriculumItemButton::setColorImages(const platform::Image& normal, const platform::Image& highlighted)
{
    setBackgroundImage(normal, Normal);
    setBackgroundImage(highlighted, Highlighted);
    m_fill = onePixelColor(normal);
    m_pressedFill = onePixelColor(highlighted);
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
    // The course colours are one pixel: a fill, not an image scaled up.
    const bool pressed = state() & Highlighted;
    const QColor fill = pressed ? m_pressedFill : m_fill;
    if (fill.isValid()) {
        p.fillRect(rect(), fill);
    } else {
        platform::Image background = backgroundImage(state());
        if (background.isNull())
            background = backgroundImage(Normal);
        background.draw(p, QRectF(rect()));
    }
    const QRectF content = QRectF(rect()).marginsRemoved(QMarginsF(1, 3, 1, 3));
    p.setFont(titleFont());
    const QColor color = titleColor(Normal);
    p.setPen(color.isValid() ? color : QColor(Qt::white));
    p.drawText(content, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, currentTitle());
}
