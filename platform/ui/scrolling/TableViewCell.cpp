/*
 * Builds one table row: a content view holds a text label, detail label and image view that are
 * made only when first asked for, while an accessory view (or a drawn chevron or checkmark), a
 * selected background and separator lines sit on the cell itself. Every change that moves a part
 * (creating a part, a resize, a new accessory, a new swipe offset, a layout request from the
 * content view) runs layoutSubviews again, which places parts by style from the current width and
 * height. Selected and highlighted state only decide whether the selected background shows,
 * through refreshSelectionLook. The swipe offset slides the content view, the accessory view and
 * the drawn accessory left together.
 */
#include "platform/ui/scrolling/TableViewCell.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/TextFitting.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace platform {

namespace {
const QColor kDetailGrey(142, 142, 147);
const QColor kChevronGrey(199, 199, 204);
const QColor kSelectedGrey(217, 217, 217);
const QColor kCheckmarkBlue(0, 122, 255);
// Gap in points at the left before the first part, at the right before the accessory, and after an
// image.
constexpr qreal kMargin = 15;
}

TableViewCell::TableViewCell(TableViewCellStyle style, const QString& reuseIdentifier,
                             QWidget* parent)
    : QWidget(parent), m_style(style), m_reuseIdentifier(reuseIdentifier)
{
    // Standard parts live in this child, so a swipe can slide them all by moving one widget.
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    // A label whose text changes on a shown cell asks its parent for a new
    // layout; the standard parts are then placed again, as on the phone.
    m_contentView->installEventFilter(this);
    // Size used until the table gives the cell its row rect.
    resize(320, 44);
}

TableViewCell::~TableViewCell() = default;

Label* TableViewCell::textLabel()
{
    // Made on first use and placed at once, so a cell that is already sized and shown shows the
    // label right away.
    if (!m_textLabel) {
        m_textLabel = new Label(m_contentView);
        m_textLabel->setFont(Font::systemFont(17));
        m_textLabel->setTextColor(Qt::black);
        m_textLabel->show();
        layoutSubviews();
    }
    return m_textLabel;
}

Label* TableViewCell::detailTextLabel()
{
    if (!m_detailLabel) {
        m_detailLabel = new Label(m_contentView);
        // Subtitle puts a small black line under the text; the other styles put grey,
        // right-aligned text on the same line.
        if (m_style == TableViewCellStyle::Subtitle) {
            m_detailLabel->setFont(Font::systemFont(12));
            m_detailLabel->setTextColor(Qt::black);
        } else {
            m_detailLabel->setFont(Font::systemFont(17));
            m_detailLabel->setTextColor(kDetailGrey);
            m_detailLabel->setTextAlignment(Qt::AlignRight);
        }
        // Default style has no place for a detail, so it stays hidden, and layoutSubviews skips
        // hidden parts.
        m_detailLabel->setVisible(m_style != TableViewCellStyle::Default);
        layoutSubviews();
    }
    return m_detailLabel;
}

ImageView* TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new ImageView(m_contentView);
        m_imageView->setContentMode(ImageView::ScaleAspectFit);
        m_imageView->show();
        layoutSubviews();
    }
    return m_imageView;
}

void TableViewCell::setAccessoryType(TableViewCellAccessory type)
{
    m_accessory = type;
    layoutSubviews();
    update();
}

void TableViewCell::setAccessoryView(QWidget* view)
{
    // Returning early keeps a repeated call from deleting the view it is being handed.
    if (m_accessoryView == view)
        return;
    // The cell owns its accessory view, so the one it replaces is deleted.
    delete m_accessoryView.data();
    m_accessoryView = view;
    if (view) {
        // Parented to the cell, not the content view, so layoutSubviews places it at the right
        // edge apart from the labels.
        view->setParent(this);
        view->show();
    }
    layoutSubviews();
    update();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style)
{
    m_selectionStyle = style;
    refreshSelectionLook();
}

void TableViewCell::setSelectedBackgroundView(QWidget* view)
{
    if (m_selectedBackground == view)
        return;
    delete m_selectedBackground.data();
    m_selectedBackground = view;
    if (view) {
        view->setParent(this);
        // Presses go through to the content, and stacking under the content view keeps the labels
        // above the grey.
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        view->setGeometry(rect());
        view->stackUnder(m_contentView);
    }
    refreshSelectionLook();
}

void TableViewCell::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

// The animated flag is ignored; the look changes at once.
void TableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    refreshSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    m_highlighted = highlighted;
    refreshSelectionLook();
}

void TableViewCell::refreshSelectionLook()
{
    const bool show = (m_selected || m_highlighted)
                      && m_selectionStyle != TableViewCellSelectionStyle::None;
    // setSelectedBackgroundView calls back into this method, which then finds the new background
    // and shows it, so no more work is left here.
    if (show && !m_selectedBackground) {
        // The plain grey look, made only for cells that are ever selected.
        auto* plain = new QWidget;
        plain->setAutoFillBackground(true);
        QPalette pal = plain->palette();
        pal.setColor(QPalette::Window, kSelectedGrey);
        plain->setPalette(pal);
        setSelectedBackgroundView(plain);
        return;
    }
    if (m_selectedBackground)
        m_selectedBackground->setVisible(show);
    update();
}

// Clears selection and highlight and closes any open swipe before the table hands the cell to a
// new row.
void TableViewCell::prepareForReuse()
{
    m_selected = false;
    m_highlighted = false;
    refreshSelectionLook();
    setSwipeOffset(0);
}

void TableViewCell::setSeparator(const Separator& separator)
{
    m_separator = separator;
    update();
}

void TableViewCell::setSwipeOffset(qreal offset)
{
    // Adding 1 keeps the comparison meaningful when either offset is 0; an unchanged offset skips
    // the layout.
    if (qFuzzyCompare(offset + 1, m_swipeOffset + 1))
        return;
    m_swipeOffset = offset;
    layoutSubviews();
    update();
}

qreal TableViewCell::accessoryWidth() const
{
    if (m_accessoryView)
        return m_accessoryView->width();
    switch (m_accessory) {
    case TableViewCellAccessory::DisclosureIndicator:
        // These widths match the paths drawn in paintEvent: the chevron spans 8 points left of its
        // right edge, the checkmark 14.
        return 8;
    case TableViewCellAccessory::Checkmark:
        return 14;
    case TableViewCellAccessory::None:
        break;
    }
    return 0;
}

void TableViewCell::layoutSubviews()
{
    const qreal w = width();
    const qreal h = height();
    const qreal accW = accessoryWidth();
    // Example: a checkmark gives 14 + 15 + 10 = 39, so a 320-wide cell has a 281-wide content
    // view.
    const qreal accArea = accW > 0 ? accW + kMargin + 10 : 0;
    const qreal contentW = qMax<qreal>(0, w - accArea);
    // A positive offset moves the content left, uncovering room on the right.
    m_contentView->setGeometry(QRectF(-m_swipeOffset, 0, contentW, h).toRect());
    if (m_accessoryView) {
        const QSize s = m_accessoryView->size();
        m_accessoryView->move(qRound(w - kMargin - s.width() - m_swipeOffset),
                              qRound((h - s.height()) / 2));
    }
    if (m_selectedBackground)
        m_selectedBackground->setGeometry(rect());

    // Standard parts only while they still live in the content view.
    auto usable = [this](QWidget* v) { return v && v->parentWidget() == m_contentView && !v->isHidden(); };
    qreal x = kMargin;
    if (usable(m_imageView) && !m_imageView->image().isNull()) {
        QSizeF s = m_imageView->image().size();
        // Images taller than the cell less 4 points shrink with their aspect kept: in a 44-high
        // cell an 60×80 image becomes 30×40, and the text then starts at 15 + 30 + 15 = 60.
        const qreal maxSide = qMax<qreal>(0, h - 4);
        if (s.height() > maxSide && s.height() > 0)
            s = QSizeF(s.width() * maxSide / s.height(), maxSide);
        m_imageView->setGeometry(QRectF(kMargin, (h - s.height()) / 2, s.width(), s.height()).toRect());
        x = kMargin + s.width() + kMargin;
    }
    // The accessory area already holds its own margin, so the labels only keep kMargin on the
    // right when there is no accessory.
    const qreal rightEdge = contentW - (accArea > 0 ? 0 : kMargin);
    const bool textUsable = usable(m_textLabel);
    const bool detailUsable = usable(m_detailLabel) && !m_detailLabel->text().isEmpty();
    switch (m_style) {
    case TableViewCellStyle::Default:
        if (textUsable)
            m_textLabel->setGeometry(QRectF(x, 0, qMax<qreal>(0, rightEdge - x), h).toRect());
        break;
    case TableViewCellStyle::Value1: {
        qreal textRight = rightEdge;
        if (detailUsable) {
            const qreal room = qMax<qreal>(0, rightEdge - x);
            // The detail gets just the width of the text that fits in the room, plus one point for
            // rounding and capped at the room; the text label takes what is left, less a 10-point
            // gap.
            const QString shown = TextFitting::shownPrefix(m_detailLabel->text(), m_detailLabel->font(), QSizeF(room, 0));
            const qreal dw = qMin<qreal>(qCeil(QFontMetricsF(m_detailLabel->font()).horizontalAdvance(shown)) + 1,
                                         room);
            m_detailLabel->setGeometry(QRectF(rightEdge - dw, 0, dw, h).toRect());
            textRight = rightEdge - dw - 10;
        }
        if (textUsable)
            m_textLabel->setGeometry(QRectF(x, 0, qMax<qreal>(0, textRight - x), h).toRect());
        break;
    }
    case TableViewCellStyle::Subtitle: {
        const qreal th = textUsable ? qCeil(QFontMetricsF(m_textLabel->font()).height()) : 0;
        const qreal dh = detailUsable ? qCeil(QFontMetricsF(m_detailLabel->font()).height()) : 0;
        const qreal gap = th > 0 && dh > 0 ? 2 : 0;
        // Both lines are centred as one block, with a 2-point gap only when both are present.
        const qreal top = (h - th - gap - dh) / 2;
        const qreal lw = qMax<qreal>(0, rightEdge - x);
        if (textUsable)
            m_textLabel->setGeometry(QRectF(x, top, lw, th).toRect());
        if (detailUsable)
            m_detailLabel->setGeometry(QRectF(x, top + th + gap, lw, dh).toRect());
        break;
    }
    }
}

bool TableViewCell::eventFilter(QObject* watched, QEvent* event)
{
    // Lets a label whose text changes on a shown cell be placed again.
    if (watched == m_contentView && event->type() == QEvent::LayoutRequest)
        layoutSubviews();
    return QWidget::eventFilter(watched, event);
}

void TableViewCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void TableViewCell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_backgroundColor);
    const qreal w = width();
    const qreal h = height();
    if (!m_accessoryView && m_accessory != TableViewCellAccessory::None) {
        p.setRenderHint(QPainter::Antialiasing);
        // The drawn accessory follows the swipe, like the accessory view.
        const qreal right = w - kMargin - m_swipeOffset;
        const qreal cy = h / 2;
        if (m_accessory == TableViewCellAccessory::DisclosureIndicator) {
            QPen pen(kChevronGrey, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p.setPen(pen);
            QPainterPath path;
            path.moveTo(right - 7, cy - 6);
            path.lineTo(right - 1, cy);
            path.lineTo(right - 7, cy + 6);
            p.drawPath(path);
        } else {
            QPen pen(kCheckmarkBlue, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p.setPen(pen);
            QPainterPath path;
            path.moveTo(right - 14, cy);
            path.lineTo(right - 9, cy + 5);
            path.lineTo(right, cy - 6);
            p.drawPath(path);
        }
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    // An invalid colour turns separators off; the top line always spans the full width, the bottom
    // one keeps its insets unless it is marked full width.
    if (m_separator.color.isValid()) {
        if (m_separator.top)
            p.fillRect(QRectF(0, 0, w, 1), m_separator.color);
        if (m_separator.bottom) {
            const qreal left = m_separator.fullWidthBottom ? 0 : m_separator.leftInset;
            const qreal right = m_separator.fullWidthBottom ? 0 : m_separator.rightInset;
            p.fillRect(QRectF(left, h - 1, qMax<qreal>(0, w - left - right), 1), m_separator.color);
        }
    }
}

} // namespace platform
