/*
 * A busy spinner that paints twelve spokes around its centre with fading opacity. startAnimating
 * shows it and starts a timer from every() that fires twelve times a second; each tick advances
 * m_step and repaints, so the faint spoke moves round. stopAnimating invalidates that timer and,
 * if hidesWhenStopped is set, hides the widget. The timer is held through a QPointer and cast to
 * Timer before use.
 */
#include "platform/ui/controls/ActivityIndicator.h"

#include "platform/foundation/Timer.h"

#include <QPainter>

namespace platform {

ActivityIndicator::ActivityIndicator(Style style, QWidget* parent) : QWidget(parent)
{
    // WhiteLarge is a 37-pixel square; White and Gray are 20.
    const int side = style == WhiteLarge ? 37 : 20;
    resize(side, side);
    m_color = style == Gray ? QColor(0x99, 0x99, 0x99) : QColor(Qt::white);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Starts hidden; only startAnimating shows it.
    setVisible(false);
}

void ActivityIndicator::startAnimating()
{
    // Guards against starting a second timer alongside the first.
    if (m_animating)
        return;
    m_animating = true;
    show();
    m_timer = every(1.0 / 12, this, [this] {
                  m_step = (m_step + 1) % 12;
                  update();
              }).data();
}

void ActivityIndicator::stopAnimating()
{
    m_animating = false;
    if (auto* t = qobject_cast<Timer*>(m_timer.data()))
        t->invalidate();
    if (m_hidesWhenStopped)
        hide();
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    if (hides && !m_animating)
        hide();
}

void ActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const qreal r = qMin(width(), height()) / 2.0;
    for (int i = 0; i < 12; ++i) {
        QColor c = m_color;
        // Spoke i's alpha is 0.25 + 0.75 × ((i − step + 12) mod 12) / 11. At step 0, spoke 0 gets
        // 0.25 and spoke 11 gets 1.0; at step 1, spoke 1 is the faintest.
        c.setAlphaF(0.25 + 0.75 * (((i - m_step + 12) % 12) / 11.0));
        p.setPen(QPen(c, r * 0.18, Qt::SolidLine, Qt::RoundCap));
        // With a 20-pixel side, r is 10, so each spoke runs from 5 to 9.5 pixels out with a
        // 1.8-pixel pen.
        p.drawLine(QPointF(0, -r * 0.5), QPointF(0, -r * 0.95));
        p.rotate(30);
    }
}

} // namespace platform
