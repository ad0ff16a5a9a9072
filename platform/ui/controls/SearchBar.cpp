// A search bar: a rounded field with a magnifier, edits and the search key told to a delegate.
#include "platform/ui/controls/SearchBar.h"

#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/ViewFrame.h"

#include <QPainter>
#include <QPointer>

namespace platform {

namespace {

// The rounded field is the bar inset by this much on left and right; a 320-wide bar gives a field
// 304 wide from x 8.
constexpr qreal kFieldInset = 8;       // between the bar's edges and the rounded field
// Capped in fieldBackground at two less than the bar's height.
constexpr qreal kFieldHeight = 28;
constexpr qreal kCornerRadius = 5;
// The text field starts this far in from the field's left edge, leaving the magnifier drawn in
// paintEvent uncovered.
constexpr qreal kGlyphRoom = 26;       // the magnifier's room at the field's left
const QColor kFieldColour(255, 255, 255);
const QColor kGlyphColour(0x8e, 0x8e, 0x93);

} // namespace

SearchBar::SearchBar(QWidget* parent) : QWidget(parent)
{
    // Only the rounded field is painted, so whatever lies behind the bar shows around it.
    setAttribute(Qt::WA_TranslucentBackground);
    m_field = new TextField(this);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setFont(Font::systemFont(14));
    m_field->setClearButtonMode(TextField::ClearWhileEditing);
    // Pushes the default tint into the field's palette, which only setTintColor builds.
    setTintColor(m_tint);
    // The lambdas check this guard, so a signal arriving while the bar is being destroyed reaches
    // neither the bar nor its delegate.
    QPointer<SearchBar> self(this);
    // editingChanged comes from user edits only, so text set through setText reaches no delegate.
    connect(m_field, &TextField::editingChanged, this, [self](const QString& text) {
        if (self && self->delegate())
            self->delegate()->searchBarTextDidChange(self, text);
    });
    connect(m_field, &TextField::editingDidEndOnExit, this, [self] {
        if (self && self->delegate())
            self->delegate()->searchBarSearchButtonClicked(self);
    });
    connect(m_field, &TextField::editingDidBegin, this, [self] {
        // Repaints so the focus ring, drawn from the field's focus state, appears or goes.
        if (self)
            self->update();
        if (self && self->delegate())
            self->delegate()->searchBarTextDidBeginEditing(self);
    });
    connect(m_field, &TextField::editingDidEnd, this, [self] {
        if (self)
            self->update();
        if (self && self->delegate())
            self->delegate()->searchBarTextDidEndEditing(self);
    });
    // Focusing the bar focuses the field.
    setFocusProxy(m_field);
    // At this height of 44 the field is 28 high starting at y 8.
    resize(320, 44);
}

SearchBar::~SearchBar()
{
    // The field loses the focus while the widget part of this bar goes; its
    // signals must not reach the bar, which is no longer one by then.
    disconnect(m_field, nullptr, this, nullptr);
}

QString SearchBar::text() const
{
    return m_field->text();
}

void SearchBar::setText(const QString& text)
{
    m_field->setText(text);
}

QString SearchBar::placeholder() const
{
    return m_field->placeholderText();
}

void SearchBar::setPlaceholder(const QString& placeholder)
{
    m_field->setPlaceholderText(placeholder);
}

void SearchBar::setTintColor(const QColor& color)
{
    m_tint = color;
    QPalette pal = m_field->palette();
    pal.setColor(QPalette::Highlight, color);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    m_field->setPalette(pal);
    update();
}

bool SearchBar::becomeFirstResponder()
{
    return m_field->becomeFirstResponder();
}

void SearchBar::resignFirstResponder()
{
    m_field->resignFirstResponder();
}

bool SearchBar::isFirstResponder() const
{
    return m_field->isFirstResponder();
}

QRectF SearchBar::fieldBackground() const
{
    // Shrinks the field in short bars: a height of 20 gives h 18 at y 1.
    const qreal h = qMin(kFieldHeight, height() - 2.0);
    return QRectF(kFieldInset, (height() - h) / 2, qMax(0.0, width() - 2 * kFieldInset), h);
}

void SearchBar::resizeEvent(QResizeEvent*)
{
    const QRectF back = fieldBackground();
    // The text field sits right of the magnifier's room with 4 to spare at the right: a 304-wide
    // field gives x 34 and width 274.
    m_field->setFrame(QRectF(back.x() + kGlyphRoom, back.y(), qMax(0.0, back.width() - kGlyphRoom - 4), back.height()));
}

void SearchBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF back = fieldBackground();
    p.setPen(Qt::NoPen);
    p.setBrush(kFieldColour);
    p.drawRoundedRect(back, kCornerRadius, kCornerRadius);
    // The magnifier: a ring and its handle.
    const QPointF centre(back.x() + 13, back.center().y() - 1);
    p.setPen(QPen(kGlyphColour, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 5, 5);
    // The handle starts at offset 3.6, about where the radius-5 ring meets the diagonal, and ends
    // at 7.
    p.drawLine(centre + QPointF(3.6, 3.6), centre + QPointF(7, 7));
    if (m_field->hasFocus()) {
        p.setPen(QPen(m_tint, 1.5));
        // Inset by half the 1.5 pen, so the ring's stroke stays inside the field's outline.
        p.drawRoundedRect(back.adjusted(0.75, 0.75, -0.75, -0.75), kCornerRadius, kCornerRadius);
    }
}

void SearchBar::setFrame(const QRectF& frame)
{
    // The geometry comes from ViewFrame::pixelRect of the given real frame.
    setGeometry(ViewFrame::pixelRect(frame));
}

} // namespace platform
