/*
 * Draws a status bar with the current time centred and a battery glyph at the right edge, white or
 * black by `setLightContent`, while mouse events pass through to what lies below.
 */
#include "platform/ui/StatusBarView.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/Font.h"

#include <QPainter>

namespace platform {

StatusBarView::StatusBarView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StatusBarView::setLightContent(bool light)
{
    m_light = light;
    update();
}

void StatusBarView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = m_light ? Qt::white : Qt::black;
    p.setPen(c);
    p.setFont(Font::boldSystemFont(12));
    // The time is read at paint time, so it changes only when the view repaints.
    p.drawText(rect(), Qt::AlignCenter, Clock::currentDateTime().toString("HH:mm"));
    // Battery: outline and fill.
    const QRectF battery(width() - 32, 6, 22, 9);
    p.setPen(QPen(c, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(battery, 2, 2);
    // The fill is inset 2 on each side, so the battery always reads full.
    p.fillRect(battery.adjusted(2, 2, -2, -2), c);
    p.fillRect(QRectF(battery.right() + 1, 9, 2, 3), c);
}

} // namespace platform
