#include "timetable/CurriculumItemButton.h"

#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Layer.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

CurriculumItemButton::CurriculumItemButton(QWidget* parent) : platform::Button(platform::Button::Custom, parent)
{
    setTitleFont(platform::Font::systemFont(11));
    setContentEdgeInsets(QMarginsF(1, 3, 1, 3));
}

namespace {
QColor onePixelColor(const platform::Image& image, const QColor& backdrop)
{
    if (image.size() != QSizeF(1, 1) || image.hasCaps())
        return {};
    const QColor color = image.pixmap().toImage().pixelColor(0, 0);
    if (color.alpha() == 255 || !backdrop.isValid() || backdrop.alpha() != 255)
        return color;
    // Source-over, as the painter would blend it.
    const int a = color.alpha();
    const auto over = [a](int c, int b) { return (c * a + b * (255 - a) + 127) / 255; };
    return QColor(over(color.red(), backdrop.red()), over(color.green(), backdrop.green()),
                  over(color.blue(), backdrop.blue()));
}
} // namespace

void CurriculumItemButton::setColorImages(const platform::Image& normal, const platform::Image& highlighted)
{
    setBackgroundImage(normal, Normal);
    setBackgroundImage(highlighted, Highlighted);
    m_fill = onePixelColor(normal, m_backdrop);
    m_pressedFill = onePixelColor(highlighted, m_backdrop);
}

void CurriculumItemButton::setBackdropColor(const QColor& color)
{
    m_backdrop = color;
    m_fill = onePixelColor(backgroundImage(Normal), m_backdrop);
    m_pressedFill = onePixelColor(backgroundImage(Highlighted), m_backdrop);
}

void CurriculumItemButton::paintEvent(QPaintEvent*)
{
    // The layer's button draws one line; a course name wraps over as many
    // lines as its slots hold, from the top.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = platform::Layer::cornerRadius(this);
    // The course colours are one pixel: a rounded fill, not an image scaled
    // up inside a clip.
    const QColor fill = (state() & Highlighted) ? m_pressedFill : m_fill;
    if (fill.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), radius, radius);
    } else {
        p.save();
        if (radius > 0) {
            QPainterPath clip;
            clip.addRoundedRect(QRectF(rect()), radius, radius);
            p.setClipPath(clip);
        }
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        platform::Image background = backgroundImage(state());
        if (background.isNull())
            background = backgroundImage(Normal);
        background.draw(p, QRectF(rect()));
        p.restore();
    }
    if (m_textTitle != currentTitle() || m_textWidth != width()) {
        // Laid out once per title and width, not on every paint.
        m_textTitle = currentTitle();
        m_textWidth = width();
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAnywhere);
        m_text.setTextOption(option);
        m_text.setTextFormat(Qt::PlainText);
        m_text.setTextWidth(qMax(0, width() - 2));
        m_text.setText(m_textTitle);
        m_text.prepare(QTransform(), titleFont());
    }
    // Cut at the bottom inset, as the button's content ends there.
    p.setClipRect(QRectF(rect()).marginsRemoved(QMarginsF(1, 3, 1, 3)));
    p.setFont(titleFont());
    const QColor color = titleColor(Normal);
    p.setPen(color.isValid() ? color : QColor(Qt::white));
    p.drawStaticText(QPointF(1, 3), m_text);
    if (hasFocus()) {
        p.setClipping(false);
        paintFocusRing(p, this);
    }
}
