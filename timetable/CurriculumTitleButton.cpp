/*
 * Paints the week title button by hand: contentBox centres a box 100 points wide in the wider
 * button, titleRect and arrowRect centre the arrow and title side by side in that box and then
 * shift each by its own left inset, and paintEvent draws both. The inset setters only store and
 * repaint, as the rectangles are worked out anew on every paint.
 */
#include "timetable/CurriculumTitleButton.h"

#include "platform/ui/kernel/Font.h"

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
    // Only a repaint is needed: paintEvent reads the insets through arrowRect and titleRect.
    update();
}

void CurriculumTitleButton::setTitleInsets(const QMarginsF& insets)
{
    m_titleInsets = insets;
    update();
}

// The insets are measured in a 100-point box centred in the button, which is
// wider: a marked title is wider than the box and would be cut off at its edges.
QRectF CurriculumTitleButton::contentBox() const
{
    return QRectF((width() - kBoxWidth) / 2, 0, kBoxWidth, height());
}

QRectF CurriculumTitleButton::titleRect() const
{
    const QRectF box = contentBox();
    const QSizeF arrow = image().size();
    const qreal titleWidth = QFontMetricsF(titleFont()).horizontalAdvance(currentTitle());
    // The arrow-and-title pair is centred in the box: in a 180-point button the box starts at 40,
    // so a 10-point arrow and a 60-point title give x0 = 40 + (100 − 10 − 60) / 2 = 55.
    const qreal x0 = box.left() + (box.width() - arrow.width() - titleWidth) / 2;
    return QRectF(x0 + arrow.width() + m_titleInsets.left(), 0, titleWidth, height());
}

QRectF CurriculumTitleButton::arrowRect() const
{
    const QRectF box = contentBox();
    const QSizeF arrow = image().size();
    const qreal titleWidth = QFontMetricsF(titleFont()).horizontalAdvance(currentTitle());
    const qreal x0 = box.left() + (box.width() - arrow.width() - titleWidth) / 2;
    // The arrow is centred vertically and moved only by the left inset; the right inset is not
    // read.
    return QRectF(x0 + m_arrowInsets.left(), (height() - arrow.height()) / 2, arrow.width(), arrow.height());
}

void CurriculumTitleButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // While pressed, arrow and title both draw at 30% opacity.
    if (isDown())
        p.setOpacity(0.3);
    image().draw(p, arrowRect());
    const QRectF title = titleRect();
    p.setFont(titleFont());
    p.setPen(titleColor(Normal));
    // Drawn one point wider on each side than the measured title and centred, so the text keeps
    // the place titleRect gives it.
    p.drawText(title.adjusted(-1, 0, 1, 0), Qt::AlignCenter, currentTitle());
}
