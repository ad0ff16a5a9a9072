#include "platform/ui/ScrollView.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/WheelScroll.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace platform {

namespace {
// After a wheel turns a page, the rest of that turn is let go this long.
constexpr qint64 kWheelPageQuietMSecs = 300;
}

ScrollView::ScrollView(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    viewport()->installEventFilter(this);
    setFocusPolicy(Qt::NoFocus);
}

void ScrollView::setContentSize(const QSizeF& size)
{
    m_contentSize = size;
    widget()->resize(size.toSize());
}

QPointF ScrollView::contentOffset() const
{
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPointF ScrollView::maxOffset() const
{
    return QPointF(qMax(0.0, m_contentSize.width() - viewport()->width()),
                   qMax(0.0, m_contentSize.height() - viewport()->height()));
}

void ScrollView::setContentOffset(const QPointF& offset, bool)
{
    horizontalScrollBar()->setValue(qRound(offset.x()));
    verticalScrollBar()->setValue(qRound(offset.y()));
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows)
{
    setHorizontalScrollBarPolicy(shows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    setVerticalScrollBarPolicy(shows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void ScrollView::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    emit didScroll();
}

// The page a drag of `moved` from `start` settles on: the next one once the
// drag goes past 15% of a page.
QPointF ScrollView::settledPage(const QPointF& start, const QPointF& moved) const
{
    const QSizeF page = viewport()->size();
    auto settle = [](qreal from, qreal by, qreal pageLen, qreal max) {
        if (pageLen <= 0)
            return from;
        qreal p = std::round(from / pageLen);
        if (by > pageLen * 0.15)
            p += 1;
        else if (by < -pageLen * 0.15)
            p -= 1;
        return qBound(0.0, p * pageLen, max);
    };
    return QPointF(settle(start.x(), moved.x(), page.width(), maxOffset().x()),
                   settle(start.y(), moved.y(), page.height(), maxOffset().y()));
}

void ScrollView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (m_pressed)
        return;
    QPointF distance = wheelScrollDistance(event);
    const QPointF max = maxOffset();
    // Content that only scrolls sideways takes the upright wheel sideways.
    if (max.y() <= 0 && max.x() > 0 && qFuzzyIsNull(distance.x()))
        distance = QPointF(distance.y(), 0);
    if (m_paging) {
        wheelTurnsPage(distance, event->phase());
        return;
    }
    const QPointF from = contentOffset();
    setContentOffset(QPointF(qBound(0.0, from.x() - distance.x(), max.x()),
                             qBound(0.0, from.y() - distance.y(), max.y())));
}

// Paged: a wheel turns one page per notch; a touchpad stroke moves the
// content with the fingers and settles as a drag's release does. Both report
// a drag, so a view that acts on dragging past the last page sees it.
void ScrollView::wheelTurnsPage(const QPointF& distance, Qt::ScrollPhase phase)
{
    const QPointF max = maxOffset();
    auto finish = [this](const QPointF& start, const QPointF& moved) {
        m_dragOffset = start + moved;
        emit didEndDragging(true);
        setContentOffset(settledPage(start, moved));
        emit didEndDecelerating();
    };
    if (phase == Qt::NoScrollPhase) {
        // Wheels and touchpads without strokes send notches or parts of one:
        // a page turns once a notch's length has come together, then the rest
        // of the turn is let go for a moment, so that one flick turns one page.
        const qint64 now = Clock::nowMSecs();
        if (now < m_wheelQuietUntil)
            return;
        if (QPointF::dotProduct(m_wheelMoved, distance) < 0)
            m_wheelMoved = QPointF();
        m_wheelMoved += distance;
        const double notch = QApplication::wheelScrollLines() * kWheelPointsPerLine;
        if (qAbs(m_wheelMoved.x()) < notch && qAbs(m_wheelMoved.y()) < notch)
            return;
        const QSizeF page = viewport()->size();
        auto pageStep = [](qreal moved, qreal len) { return moved > 0 ? -len : moved < 0 ? len : 0; };
        const QPointF step(pageStep(m_wheelMoved.x(), page.width()), pageStep(m_wheelMoved.y(), page.height()));
        m_wheelMoved = QPointF();
        m_wheelQuietUntil = now + kWheelPageQuietMSecs;
        emit willBeginDragging();
        finish(contentOffset(), step);
        return;
    }
    // A stroke's begin and end may each come twice (the window system sends
    // a null delta as an upright and a sideways event): one stroke, one drag.
    if (phase == Qt::ScrollEnd && !m_wheelStroke)
        return;
    if (!m_wheelStroke) {
        m_wheelStroke = true;
        m_wheelStart = contentOffset();
        m_wheelMoved = QPointF();
        emit willBeginDragging();
    }
    m_wheelMoved += distance;
    m_dragOffset = m_wheelStart - m_wheelMoved;
    setContentOffset(QPointF(qBound(0.0, m_dragOffset.x(), max.x()), qBound(0.0, m_dragOffset.y(), max.y())));
    if (phase == Qt::ScrollEnd) {
        m_wheelStroke = false;
        const QPointF moved = -m_wheelMoved;
        m_wheelMoved = QPointF();
        finish(m_wheelStart, moved);
    }
}

bool ScrollView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != viewport())
        return QScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        m_pressed = true;
        m_dragging = false;
        m_pressPos = me->globalPosition();
        m_pressOffset = contentOffset();
        m_dragOffset = m_pressOffset;
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_pressed)
            break;
        auto* me = static_cast<QMouseEvent*>(event);
        const QPointF delta = me->globalPosition() - m_pressPos;
        if (!m_dragging) {
            if (delta.manhattanLength() < 3)
                return true;
            m_dragging = true;
            emit willBeginDragging();
        }
        const QPointF mx = maxOffset();
        m_dragOffset = m_pressOffset - QPointF(mx.x() > 0 ? delta.x() : 0, mx.y() > 0 ? delta.y() : 0);
        setContentOffset(QPointF(qBound(0.0, m_dragOffset.x(), mx.x()),
                                 qBound(0.0, m_dragOffset.y(), mx.y())));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_pressed)
            break;
        m_pressed = false;
        if (!m_dragging)
            return true;
        m_dragging = false;
        emit didEndDragging(m_paging);
        if (m_paging) {
            setContentOffset(settledPage(m_pressOffset, m_dragOffset - m_pressOffset));
            emit didEndDecelerating();
        }
        return true;
    }
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace platform
