#include "timetable/CurriculumTitleButton.h"

#include "platform/ui/Font.h"

#include <QFontMetricsF>
#include <QPainter>

CurriculumTitleButton::CurriculumTitleButton(QWidget* parent) : platform::Button(platform::Button::System, parent)
{
    setTitleFont(platform::Font::boldSystemFont(18));
    setTitleColor(Qt::white);
    setImage(platform::Image::named(QStringLiteral("ic_menu_trangle_down"))
                 .withRenderingMode(platform::Image::RenderingMode::AlwaysOriginal));
}

void CurriculumTitleButton::setArrowInsets(const QMarginsF& insets)
{
    m_arrowInsets = insets;
    update();
}

void CurriculumTitleButton::setTitleInsets(const QMarginsF& insets)
{
    m_titleInsets = insets;
    update();
}

QRectF CurriculumTitleButton::titleRect() const
{
    const QSizeF arrow = image().size();
    const qreal available = qMax<qreal>(0, width() - arrow.width());
    const qreal titleWidth = qMin(QFontMetricsF(titleFont()).horizontalAdvance(currentTitle()), available);
    const qreal x0 = (width() - arrow.width() - titleWidth) / 2;
    return QRectF(x0 + arrow.width() + m_titleInsets.left(), 0, titleWidth, height());
}

QRectF CurriculumTitleButton::arrowRect() const
{
    const QSizeF arrow = image().size();
    const qreal available = qMax<qreal>(0, width() - arrow.width());
    const qreal titleWidth = qMin(QFontMetricsF(titleFont()).horizontalAdvance(currentTitle()), available);
    const qreal x0 = (width() - arrow.width() - titleWidth) / 2;
    return QRectF(x0 + m_arrowInsets.left(), (height() - arrow.height()) / 2, arrow.width(), arrow.height());
}

void CurriculumTitleButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (isDown())
        p.setOpacity(0.3);
    image().draw(p, arrowRect());
    const QRectF title = titleRect();
    p.setFont(titleFont());
    p.setPen(titleColor(Normal));
    p.drawText(title.adjusted(-1, 0, 1, 0), Qt::AlignCenter,
               QFontMetricsF(titleFont()).elidedText(currentTitle(), Qt::ElideRight, title.width() + 2));
}
