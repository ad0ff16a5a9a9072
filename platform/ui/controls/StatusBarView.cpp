/*
 * Draws the current time centred and a battery glyph at the right, in white or black. A tick
 * re-reads the clock, repaints, and schedules itself again for the next minute's turn.
 */
#include "platform/ui/controls/StatusBarView.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/kernel/Font.h"

#include <QPainter>

namespace platform {

StatusBarView::StatusBarView(QWidget* parent) : QWidget(parent)
{
    // Clicks pass through to whatever lies under the bar.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Sets the time before the first paint and starts the chain of ticks.
    tick();
}

void StatusBarView::tick()
{
    const QDateTime now = Clock::currentDateTime();
    m_time = now.toString(QStringLiteral("HH:mm"));
    setAccessibleName(m_time);
    update();
    // Aligned to the next minute each time, so the clock never drifts and
    // catches up after the machine slept.
    const QTime t = now.time();
    // At 12:34:45.250 this is 60 − 45 − 0.25 = 14.75 seconds.
    const double toNextMinute = 60.0 - t.second() - t.msec() / 1000.0;
    after(toNextMinute, this, [this] { tick(); });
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
    p.drawText(rect(), Qt::AlignCenter, m_time);
    // Battery: outline and fill.
    const QRectF battery(width() - 32, 6, 22, 9);
    p.setPen(QPen(c, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(battery, 2, 2);
    // The fill covers the whole inside of the outline, so it shows no charge level.
    p.fillRect(battery.adjusted(2, 2, -2, -2), c);
    // The battery's terminal nub, just right of the outline.
    p.fillRect(QRectF(battery.right() + 1, 9, 2, 3), c);
}

} // namespace platform
