/*
 * Paints a checkable button as a pill-shaped track with a round knob, left when off and right when
 * on. Clicks report the new state through valueChanged, while setOn changes it without a report.
 */
#include "platform/ui/controls/Switch.h"

#include "platform/ui/accessibility/Accessibility.h"
#include "platform/ui/controls/Button.h"

#include <QPainter>

namespace platform {

Switch::Switch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    Accessibility::install();
    resize(51, 31);
    // clicked carries the state after the toggle; setChecked from code emits no clicked, so setOn
    // is never reported.
    connect(this, &QAbstractButton::clicked, this, [this](bool on) { emit valueChanged(on); });
}

void Switch::setOn(bool on, bool animated)
{
    Q_UNUSED(animated);
    setChecked(on);
}

void Switch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = r.height() / 2;
    // Off: a grey 1.5 outline on white. On: a zero-width pen, which Qt draws as a one-pixel
    // cosmetic line.
    p.setPen(QPen(QColor(0xe5, 0xe5, 0xea), isChecked() ? 0 : 1.5));
    p.setBrush(isChecked() ? m_onTint : QColor(Qt::white));
    p.drawRoundedRect(r, radius, radius);
    const qreal d = r.height() - 2;
    // At the default 51 by 31, r is 49 by 29 from (1,1), the knob is d = 27 across, and its left
    // edge is at 22 when on or 2 when off.
    const qreal x = isChecked() ? r.right() - d - 1 : r.left() + 1;
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, r.top() + 1, d, d));
    if (!isEnabled())
        p.fillRect(rect(), QColor(255, 255, 255, 120));
    if (hasFocus())
        Button::paintFocusRing(p, this);
}

void Switch::focusInEvent(QFocusEvent* e)
{
    QAbstractButton::focusInEvent(e);
    // Repaints because paintEvent draws the focus ring from hasFocus.
    update();
}

void Switch::focusOutEvent(QFocusEvent* e)
{
    QAbstractButton::focusOutEvent(e);
    update();
}

} // namespace platform
