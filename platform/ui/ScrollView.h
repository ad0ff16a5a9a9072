#pragma once

#include <QPointF>
#include <QScrollArea>
#include <QSizeF>

// A scroll view: content size and offset, paging, and the scroll callbacks
// as signals. Dragging with the mouse (or a test swipe) moves the content;
// with paging the offset settles on the page the drag points to. The wheel
// and the touchpad scroll as a drag would, within the ends; with paging a
// wheel notch or a touchpad stroke turns one page.
namespace platform {

class ScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollView(QWidget* parent = nullptr);

    QWidget* contentView() const { return widget(); }
    void setContentSize(const QSizeF& size);
    QSizeF contentSize() const { return m_contentSize; }
    QPointF contentOffset() const;
    void setContentOffset(const QPointF& offset, bool animated = false);
    void setPagingEnabled(bool on) { m_paging = on; }
    bool isPagingEnabled() const { return m_paging; }
    void setShowsHorizontalScrollIndicator(bool shows);
    void setShowsVerticalScrollIndicator(bool shows);
    void setBounces(bool bounces) { m_bounces = bounces; }
    void setFrame(const QRectF& frame) { setGeometry(frame.toRect()); }
    QRectF frame() const { return QRectF(geometry()); }
    bool isDragging() const { return m_dragging; }
    // Where the last drag took the content, past the ends included.
    QPointF dragOffset() const { return m_dragOffset; }

signals:
    void didScroll();
    void willBeginDragging();
    void didEndDragging(bool willDecelerate);
    void didEndDecelerating();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QPointF maxOffset() const;
    QPointF settledPage(const QPointF& start, const QPointF& moved) const;
    void wheelTurnsPage(const QPointF& distance, Qt::ScrollPhase phase);
    QSizeF m_contentSize;
    bool m_paging = false;
    bool m_bounces = true;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPos;
    QPointF m_pressOffset;
    QPointF m_dragOffset;   // may run past the ends while dragging
    // The wheel over a paged view: a touchpad stroke's start, how far the
    // stroke or the notches so far went, and the pause after a page turned.
    bool m_wheelStroke = false;
    QPointF m_wheelStart;
    QPointF m_wheelMoved;
    qint64 m_wheelQuietUntil = 0;
};

} // namespace platform
