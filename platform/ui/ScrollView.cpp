#include "platform/ui/ScrollView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

namespace platform {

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
            const QSizeF page = viewport()->size();
            const QPointF moved = m_dragOffset - m_pressOffset;
            QPointF target = m_pressOffset;
            auto settle = [](qreal start, qreal by, qreal pageLen, qreal max) {
                if (pageLen <= 0)
                    return start;
                qreal p = std::round(start / pageLen);
                if (by > pageLen * 0.15)
                    p += 1;
                else if (by < -pageLen * 0.15)
                    p -= 1;
                return qBound(0.0, p * pageLen, max);
            };
            target.setX(settle(m_pressOffset.x(), moved.x(), page.width(), maxOffset().x()));
            target.setY(settle(m_pressOffset.y(), moved.y(), page.height(), maxOffset().y()));
            setContentOffset(target);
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
