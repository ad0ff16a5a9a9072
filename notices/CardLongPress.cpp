// Long presses on card buttons (see the header).
#include "notices/CardLongPress.h"

#include "platform/foundation/Timer.h"

#include <QAbstractButton>
#include <QLineF>
#include <QMouseEvent>

namespace {
// How far a press may wander and still be held.
constexpr qreal kSlop = 10;
}

CardLongPress::CardLongPress(QAbstractButton* card, double seconds, std::function<void()> onLongPress)
    : QObject(card), m_card(card), m_seconds(seconds), m_onLongPress(std::move(onLongPress))
{
    card->installEventFilter(this);
}

void CardLongPress::cancel()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer = nullptr;
}

bool CardLongPress::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_card)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        cancel();
        m_fired = false;
        m_start = me->globalPosition();
        m_timer = platform::after(m_seconds, this, [this] {
            m_timer = nullptr;
            m_fired = true;
            if (m_card)
                m_card->setDown(false);
            if (m_onLongPress)
                m_onLongPress();
        });
        return false;
    }
    case QEvent::MouseMove:
        if (m_timer && QLineF(m_start, static_cast<QMouseEvent*>(event)->globalPosition()).length() > kSlop)
            cancel();
        return false;
    case QEvent::MouseButtonRelease:
        cancel();
        if (m_fired) {
            m_fired = false;
            if (m_card)
                m_card->setDown(false);
            return true;
        }
        return false;
    default:
        return false;
    }
}
