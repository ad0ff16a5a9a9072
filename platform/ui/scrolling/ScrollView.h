#pragma once

#include <QAbstractScrollArea>
#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include "platform/ui/gestures/GestureRecognizer.h"

// A scroll view: content size, a fractional content offset and insets,
// paging, bounce and the scroll callbacks as signals. Its own pan recogniser
// drags the content (past either end at half speed while it bounces, then
// back); the wheel and the touchpad scroll within the same bounds, and with
// paging a wheel notch or a touchpad stroke turns one page. A subclass may
// start drags itself instead (beginDragging() and the rest). Other
// recognisers added to it share touches with that pan; touches that no
// recogniser takes go to touchesBegan() and the rest, for subclasses.
// Subviews of contentView() are placed in content coordinates.
namespace platform {

class Animation;
class PanGestureRecognizer;

class ScrollView : public QAbstractScrollArea, public TouchResponder, public GestureRecognizerDelegate {
    Q_OBJECT
public:
    explicit ScrollView(QWidget* parent = nullptr);
    ~ScrollView() override;

    QWidget* contentView() const { return m_content; }
    void setContentSize(const QSizeF& size);
    QSizeF contentSize() const { return m_contentSize; }
    QPointF contentOffset() const { return m_offset; }
    virtual void setContentOffset(const QPointF& offset, bool animated = false);
    void setContentInset(const QMarginsF& inset);
    QMarginsF contentInset() const { return m_inset; }
    // Where the indicator runs, inside the view's edges.
    void setScrollIndicatorInsets(const QMarginsF& inset) { m_indicatorInset = inset; }
    QMarginsF scrollIndicatorInsets() const { return m_indicatorInset; }
    // The visible area in content coordinates.
    QRectF bounds() const;
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;

    void setPagingEnabled(bool on) { m_paging = on; }
    bool isPagingEnabled() const { return m_paging; }
    void setScrollEnabled(bool on);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool bounces() const { return m_bounces; }
    // Bounces along that axis even when the content is not longer than the view.
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceVertical = on; }
    void setAlwaysBounceHorizontal(bool on) { m_alwaysBounceHorizontal = on; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontalIndicator = shows; }
    void setShowsVerticalScrollIndicator(bool shows);
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    bool isScrollIndicatorVisible() const;
    void setFrame(const QRectF& frame) { setGeometry(frame.toRect()); }
    QRectF frame() const { return QRectF(geometry()); }
    bool isDragging() const { return m_dragging; }
    // Where the last drag took the content, past the ends included.
    QPointF dragOffset() const { return m_dragOffset; }

    // Page Up and Down, Home and End: a page (less a line) at a time, or to
    // an end. False for other keys.
    bool scrollByKey(int key);
    // A page key pressed while no list or field has the keys, over this view
    // in the window's middle: scrolls when there is room to. False leaves
    // the key to the views around.
    virtual bool pageKeyWithoutFocus(int key);

    PanGestureRecognizer* panGestureRecognizer() const { return m_pan; }
    void addGestureRecognizer(GestureRecognizer* recognizer);
    void removeGestureRecognizer(GestureRecognizer* recognizer);
    QList<GestureRecognizer*> gestureRecognizers() const;

signals:
    void didScroll();
    void willBeginDragging();
    void didEndDragging(bool willDecelerate);
    void didEndDecelerating();

protected:
    // A view that paints its own background: without the transparent style
    // the plain scroll view takes on (which would reach its subviews too).
    struct OpaqueBackground {};
    ScrollView(OpaqueBackground, QWidget* parent);

    // Runs after every change of the offset and of the view's size, before
    // didScroll; subclasses place their subviews here.
    virtual void layoutSubviews() {}
    // Every offset a drag, the wheel or an animation reaches goes through here.
    virtual void applyOffset(const QPointF& offset);

    // Dragging, for a subclass that decides itself when a touch drags the
    // content. dragTo() takes the offset the pointer asks for, past the ends
    // included; endDragging() settles back within them.
    void beginDragging();
    void dragTo(const QPointF& offset);
    void endDragging();

    // Passes the scroll signals on to view->delegate(), whose scroll
    // callbacks have the same names (tables and collections have one).
    template <class View> void forwardScrollingToDelegate(View* view);

    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int, int) override {}
    bool gestureRecognizerShouldBegin(GestureRecognizer* recognizer) override;

private:
    void setUp();
    void handlePan();
    QPointF settledPage(const QPointF& start, const QPointF& moved) const;
    void wheelTurnsPage(const QPointF& distance, Qt::ScrollPhase phase);
    bool scrollsVertically() const;
    bool scrollsHorizontally() const;
    void placeContent();
    void updateIndicator();

    QWidget* m_content = nullptr;
    QWidget* m_indicator = nullptr;
    PanGestureRecognizer* m_pan = nullptr;
    QSizeF m_contentSize;
    QPointF m_offset;
    QMarginsF m_inset;
    QMarginsF m_indicatorInset;
    bool m_paging = false;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_scrollEnabled = true;
    bool m_showsVerticalIndicator = true;
    bool m_showsHorizontalIndicator = true;
    bool m_dragging = false;
    bool m_wheelActive = false;
    // The wheel over a paged view: a touchpad stroke's start, how far the
    // stroke or the notches so far went, and the pause after a page turned.
    bool m_wheelStroke = false;
    QPointF m_wheelStart;
    QPointF m_wheelMoved;
    qint64 m_wheelQuietUntil = 0;
    QPointF m_pressOffset;  // where the drag began
    QPointF m_dragOffset;   // may run past the ends while dragging
    QPointer<Animation> m_scrollAnimation;
    quint64 m_scrollGeneration = 0;
    QPointer<QObject> m_indicatorTimer;
};

template <class View> void ScrollView::forwardScrollingToDelegate(View* view)
{
    connect(this, &ScrollView::didScroll, this, [view] {
        if (auto* d = view->delegate())
            d->scrollViewDidScroll(view);
    });
    connect(this, &ScrollView::willBeginDragging, this, [view] {
        if (auto* d = view->delegate())
            d->scrollViewWillBeginDragging(view);
    });
    connect(this, &ScrollView::didEndDragging, this, [view](bool willDecelerate) {
        if (auto* d = view->delegate())
            d->scrollViewDidEndDragging(view, willDecelerate);
    });
}

} // namespace platform
