/*
 * A QLabel whose painting is done here. paintEvent takes its font from fittedFont and paints the
 * background. When coloured ranges belong to the current text, it lays them out with QTextLayout.
 * Otherwise it draws a prefix cut by TextFitting, elided on one line or word-wrapped within
 * m_lines line heights, and then the border. m_font mirrors the font set so that font() returns
 * it.
 */
#include "platform/ui/controls/Label.h"

#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/kernel/TextFitting.h"
#include "platform/ui/kernel/ViewFrame.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace platform {

Label::Label(QWidget* parent) : QLabel(parent)
{
    setFont(Font::systemFont(17));
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Plain text, so markup in the text is shown as written.
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

Label::Label(const QString& text, QWidget* parent) : Label(parent)
{
    setText(text);
}

void Label::setTextColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

QColor Label::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void Label::setTextAlignment(Qt::Alignment alignment)
{
    // Only the horizontal part is taken; the vertical part is always centred.
    setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

void Label::setNumberOfLines(int lines)
{
    m_lines = lines;
    // One line never wraps; 0 or more than one line wraps.
    setWordWrap(lines != 1);
    update();
}

void Label::setAdjustsFontSizeToFitWidth(bool on)
{
    m_adjusts = on;
    update();
}

void Label::setBackgroundColor(const QColor& color)
{
    Layer::setBackgroundColor(this, color);
}

void Label::setFont(const QFont& font)
{
    m_font = font;
    QLabel::setFont(font);
    update();
}

void Label::setAttributedText(const QString& text, const QList<ColoredRange>& ranges)
{
    m_rangesText = text;
    m_ranges = ranges;
    setText(text);
    update();
}

QList<Label::ColoredRange> Label::coloredRanges() const
{
    // Ranges count only while the label still shows the text they were set with; after any other
    // setText they read as empty.
    return text() == m_rangesText ? m_ranges : QList<ColoredRange>();
}

void Label::paintColoredText(QPainter& p)
{
    QTextLayout layout(TextFitting::shownPrefix(text(), p.font(), size()), p.font());
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(m_lines == 1 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    for (const ColoredRange& range : std::as_const(m_ranges)) {
        QTextLayout::FormatRange format;
        format.start = range.start;
        format.length = range.length;
        format.format.setForeground(range.color);
        formats << format;
    }
    layout.setFormats(formats);
    qreal height = 0;
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width());
        line.setPosition(QPointF(0, height));
        height += line.height();
        // Stops after m_lines lines; with 0 every line is laid out.
        if (m_lines > 0 && ++lines >= m_lines)
            break;
    }
    layout.endLayout();
    // Centred vertically: in a 60-tall label, 40 pixels of lines start at y 10.
    layout.draw(&p, QPointF(0, (this->height() - height) / 2));
}

void Label::setFrame(const QRectF& frame)
{
    setGeometry(ViewFrame::pixelRect(frame));
}

// One line is measured at a near-unbounded width; several lines are measured at the current width.
void Label::sizeToFit()
{
    // One line is measured unwrapped, as wide as it is.
    const QSizeF s = m_lines == 1
        ? Font::boundingSize(TextFitting::shownPrefix(text(), m_font, QSizeF(10000, 0)), m_font, QSizeF(10000, 10000))
        : Font::boundingSize(text(), m_font, QSizeF(width(), 10000));
    resize(qCeil(s.width()), qCeil(s.height()));
}

// Works in pixel sizes. At size 20 with the default scale of 0.3 the floor is 6. If the text does
// not fit even at 6, the floor is returned at once; otherwise sizes 20 down to 7 are tried, and 6
// is the fallback.
QFont Label::fittedFont() const
{
    if (!m_adjusts || m_lines != 1 || text().isEmpty())
        return m_font;
    QFont f = m_font;
    const int original = f.pixelSize();
    const int minimum = qMax(1, int(original * m_minScale));
    f.setPixelSize(minimum);
    // What fits at the smallest size bounds what any size can show.
    const QString shown = TextFitting::shownPrefix(text(), f, QSizeF(width(), 0));
    // Text cut even at the floor cannot fit at any size, so the smallest font is used.
    if (shown.size() < text().size())
        return f;
    for (int px = original; px > minimum; --px) {
        f.setPixelSize(px);
        if (QFontMetricsF(f).horizontalAdvance(shown) <= width())
            return f;
    }
    f.setPixelSize(minimum);
    return f;
}

void Label::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Layer::paintBackground(p, this);
    p.setFont(fittedFont());
    p.setPen(textColor());
    if (!m_ranges.isEmpty() && text() == m_rangesText) {
        paintColoredText(p);
        Layer::paintBorder(p, this);
        return;
    }
    int flags = int(alignment());
    QRectF r = rect();
    if (m_lines > 1) {
        const qreal maxH = QFontMetricsF(p.font()).lineSpacing() * m_lines;
        // Two lines of 20-pixel spacing in a 100-tall label give a 40-tall rectangle centred at y
        // 30.
        if (r.height() > maxH)
            r.setHeight(maxH), r.moveCenter(QRectF(rect()).center());
    }
    // Only what the label can show is laid out, however long the text.
    QString shown = TextFitting::shownPrefix(text(), p.font(), m_lines == 1 ? QSizeF(width(), 0) : r.size());
    if (m_lines == 1) {
        // On one line, text past the width ends in an ellipsis.
        shown = QFontMetricsF(p.font()).elidedText(shown, Qt::ElideRight, width());
    } else {
        flags |= Qt::TextWordWrap;
    }
    p.drawText(r, flags, shown);
    Layer::paintBorder(p, this);
}

} // namespace platform
