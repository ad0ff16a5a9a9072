#include "platform/ui/scrolling/ScrollView.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/KeyCommands.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/scrolling/WheelScroll.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>
#include <cmath>

namespace platform {

namespace {

// After a wheel turns a page, the rest of that turn is let go this long.
constexpr qint64 kWheelPageQuietMSecs = 300;

class ScrollIndicator : public QWidget {
public:
    explicit ScrollIndicator(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawRoundedRect(rect(), width() / 2.0, width() / 2.0);
    }
};

// Past an end the content follows the pointer at half speed.
double rubberBand(double v, double lo, double hi)
{
    if (v < lo)
        return lo - (lo - v) / 2;
    if (v > hi)
        return hi + (v - hi) / 2;
    return v;
}

}

ScrollView::ScrollView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setUp();
    setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; }"));
}

ScrollView::ScrollView(OpaqueBackground, QWidget* parent) : QAbstractScrollArea(parent)
{
    setUp();
}

// Page keys pressed where no list has the focus scroll the list in the
// middle of the window (a screen's main list), as a desktop list under the
// pointer would.
static bool pageKeys(QWidget* window, QKeyEvent* event)
{
    const int key = event->key();
    if ((key != Qt::Key_PageUp && key != Qt::Key_PageDown && key != Qt::Key_Home && key != Qt::Key_End)
        || (event->modifiers() & ~Qt::KeypadModifier))
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus->inherits("QLineEdit") || focus->inherits("QTextEdit") || focus->inherits("QPlainTextEdit")
                  || qobject_cast<ScrollView*>(focus)))
        return false;
    QWidget* at = window->childAt(window->rect().center());
    for (QWidget* w = at; w && w != window; w = w->parentWidget()) {
        auto* scroll = qobject_cast<ScrollView*>(w);
        if (scroll && scroll->pageKeyWithoutFocus(key))
            return true;
    }
    return false;
}

bool ScrollView::pageKeyWithoutFocus(int key)
{
    if (!isScrollEnabled() || maximumContentOffset().y() <= minimumContentOffset().y())
        return false;
    return scrollByKey(key);
}

void ScrollView::setUp()
{
    static bool keysInstalled = false;
    if (!keysInstalled) {
        keysInstalled = true;
        KeyCommands::addHandler(KeyCommands::Lists, pageKeys);
    }
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_content = new QWidget(viewport());
    m_content->setObjectName(QStringLiteral("scrollContent"));
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    m_indicator = new ScrollIndicator(viewport());

    m_pan = new PanGestureRecognizer([this](GestureRecognizer*) { handlePan(); });
    m_pan->setDelegate(this);
    addGestureRecognizer(m_pan);
    GestureRecognizer::setTouchResponder(viewport(), this);
}

ScrollView::~ScrollView()
{
    GestureRecognizer::abandonTouches(viewport());
}

// ---- geometry ----------------------------------------------------------------

void ScrollView::setContentSize(const QSizeF& size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    placeContent();
    updateIndicator();
}

QRectF ScrollView::bounds() const
{
    return QRectF(m_offset, QSizeF(viewport()->size()));
}

QPointF ScrollView::minimumContentOffset() const
{
    return QPointF(-m_inset.left(), -m_inset.top());
}

QPointF ScrollView::maximumContentOffset() const
{
    const QPointF lo = minimumContentOffset();
    return QPointF(qMax(lo.x(), m_contentSize.width() + m_inset.right() - viewport()->width()),
                   qMax(lo.y(), m_contentSize.height() + m_inset.bottom() - viewport()->height()));
}

bool ScrollView::scrollsVertically() const
{
    return m_alwaysBounceVertical || maximumContentOffset().y() > minimumContentOffset().y();
}

bool ScrollView::scrollsHorizontally() const
{
    return m_alwaysBounceHorizontal || maximumContentOffset().x() > minimumContentOffset().x();
}

void ScrollView::setContentInset(const QMarginsF& inset)
{
    m_inset = inset;
    updateIndicator();
}

void ScrollView::placeContent()
{
    // The content widget always covers the visible area, so subviews placed
    // past the content size still show.
    const QSize view = viewport()->size();
    const double w = qMax(m_contentSize.width(), m_offset.x() + view.width()) + 1;
    const double h = qMax(m_contentSize.height(), m_offset.y() + view.height()) + 1;
    m_content->setGeometry(-qRound(m_offset.x()), -qRound(m_offset.y()),
                           int(qMin<double>(std::ceil(qMax(0.0, w)), QWIDGETSIZE_MAX)),
                           int(qMin<double>(std::ceil(qMax(0.0, h)), QWIDGETSIZE_MAX)));
}

void ScrollView::applyOffset(const QPointF& offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    placeContent();
    layoutSubviews();
    updateIndicator();
    emit didScroll();
}

void ScrollView::setContentOffset(const QPointF& offset, bool animated)
{
    // A newer offset wins over a scroll animation still running.
    const quint64 generation = ++m_scrollGeneration;
    if (m_scrollAnimation)
        m_scrollAnimation->deleteLater();
    m_scrollAnimation = nullptr;
    if (!animated || !Animation::enabled()) {
        applyOffset(offset);
        return;
    }
    const QPointF from = m_offset;
    QPointer<ScrollView> self(this);
    m_scrollAnimation = Animation::run(this, 0.3, [self, from, offset, generation](double t) {
        if (!self || self->m_scrollGeneration != generation)
            return;
        const double e = 1 - (1 - t) * (1 - t);   // ease out
        self->applyOffset(from + (offset - from) * e);
    }, {});
}

void ScrollView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    placeContent();
    layoutSubviews();
    updateIndicator();
}

// ---- gestures ----------------------------------------------------------------

void ScrollView::addGestureRecognizer(GestureRecognizer* recognizer)
{
    GestureRecognizer::addToView(viewport(), recognizer);
}

void ScrollView::removeGestureRecognizer(GestureRecognizer* recognizer)
{
    if (recognizer && recognizer->view() == viewport())
        GestureRecognizer::removeFromView(recognizer);
}

QList<GestureRecognizer*> ScrollView::gestureRecognizers() const
{
    return GestureRecognizer::recognizersOfView(viewport());
}

void ScrollView::setScrollEnabled(bool on)
{
    m_scrollEnabled = on;
    m_pan->setEnabled(on);
}

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer* recognizer)
{
    if (recognizer != m_pan)
        return true;
    return m_scrollEnabled && (scrollsVertically() || scrollsHorizontally());
}

void ScrollView::handlePan()
{
    switch (m_pan->state()) {
    case GestureRecognizerState::Began:
        beginDragging();
        [[fallthrough]];
    case GestureRecognizerState::Changed: {
        const QPointF t = m_pan->translationInView();
        dragTo(m_pressOffset - QPointF(scrollsHorizontally() ? t.x() : 0, scrollsVertically() ? t.y() : 0));
        break;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled:
        endDragging();
        break;
    default:
        break;
    }
}

void ScrollView::beginDragging()
{
    // The pointer takes over from any scroll animation.
    ++m_scrollGeneration;
    if (m_scrollAnimation)
        m_scrollAnimation->deleteLater();
    m_scrollAnimation = nullptr;
    m_pressOffset = m_offset;
    m_dragging = true;
    emit willBeginDragging();
}

void ScrollView::dragTo(const QPointF& offset)
{
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
    m_dragOffset = offset;
    QPointF next;
    if (m_bounces) {
        next = QPointF(rubberBand(m_dragOffset.x(), lo.x(), hi.x()), rubberBand(m_dragOffset.y(), lo.y(), hi.y()));
    } else {
        next = QPointF(qBound(lo.x(), m_dragOffset.x(), hi.x()), qBound(lo.y(), m_dragOffset.y(), hi.y()));
    }
    applyOffset(next);
    updateIndicator();
}

void ScrollView::endDragging()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    emit didEndDragging(m_paging);
    // Read after the signal: a listener may have changed the insets (a refresh header does).
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
    if (m_paging) {
        const QPointF target = settledPage(m_pressOffset, m_dragOffset - m_pressOffset);
        setContentOffset(target);
        emit didEndDecelerating();
    } else {
        const QPointF rest(qBound(lo.x(), m_offset.x(), hi.x()), qBound(lo.y(), m_offset.y(), hi.y()));
        if (rest != m_offset)
            setContentOffset(rest, true);
    }
    updateIndicator();
}

bool ScrollView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        // The view's own background colour (Layer), under the content.
        const QColor background = Layer::backgroundColor(this);
        if (background.alpha() > 0) {
            QPainter p(viewport());
            p.fillRect(static_cast<QPaintEvent*>(event)->rect(), background);
        }
        return QAbstractScrollArea::viewportEvent(event);
    }
    if (event->type() != QEvent::Wheel)
        return QAbstractScrollArea::viewportEvent(event);
    // A view that cannot scroll passes the wheel on to the one around it (a
    // banner of one picture inside a scrolling home).
    if (!m_scrollEnabled || !(scrollsVertically() || scrollsHorizontally())) {
        event->ignore();
        return false;
    }
    if (m_dragging)
        return true;
    auto* we = static_cast<QWheelEvent*>(event);
    QPointF distance = wheelScrollDistance(we);
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
    // Content that only scrolls sideways takes the upright wheel sideways.
    if (hi.y() <= lo.y() && hi.x() > lo.x() && qFuzzyIsNull(distance.x()))
        distance = QPointF(distance.y(), 0);
    if (m_paging) {
        wheelTurnsPage(distance, we->phase());
        return true;
    }
    if (distance.isNull())
        return true;
    ++m_scrollGeneration;
    if (m_scrollAnimation)
        m_scrollAnimation->deleteLater();
    m_scrollAnimation = nullptr;
    if (we->phase() == Qt::NoScrollPhase && distance.y() > 0 && m_offset.y() <= lo.y() && scrollsVertically()) {
        // A wheel turned on at the top edge pulls what lies above the content
        // into view and lets go, as a short drag down would.
        beginDragging();
        dragTo(QPointF(m_offset.x(), lo.y() - qMin(distance.y(), 2 * kWheelPointsPerLine)));
        endDragging();
        return true;
    }
    // The content moves a line at a time, so the scroll callbacks see the
    // offsets on the way, as a drag's moves show them.
    const QPointF target(qBound(lo.x(), m_offset.x() - distance.x(), hi.x()),
                         qBound(lo.y(), m_offset.y() - distance.y(), hi.y()));
    QPointer<ScrollView> self(this);
    const quint64 generation = m_scrollGeneration;
    const QPointF start = m_offset;
    const int steps = qMax(1, int(std::ceil(qMax(qAbs(target.x() - start.x()), qAbs(target.y() - start.y()))
                                            / kWheelPointsPerLine)));
    for (int i = 1; i <= steps; ++i) {
        applyOffset(start + (target - start) * (double(i) / steps));
        // A callback may have moved the content itself (a page of older rows above).
        if (!self || m_scrollGeneration != generation)
            return true;
    }
    m_wheelActive = true;
    if (auto* t = qobject_cast<Timer*>(m_indicatorTimer.data()))
        t->invalidate();
    m_indicatorTimer = after(0.6, this, [self] {
                           if (!self)
                               return;
                           self->m_wheelActive = false;
                           self->updateIndicator();
                       }).data();
    updateIndicator();
    return true;
}

bool ScrollView::scrollByKey(int key)
{
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
    const double page = qMax(kWheelPointsPerLine, viewport()->height() - kWheelPointsPerLine * 2);
    double y = m_offset.y();
    switch (key) {
    case Qt::Key_PageUp: y -= page; break;
    case Qt::Key_PageDown: y += page; break;
    case Qt::Key_Home: y = lo.y(); break;
    case Qt::Key_End: y = hi.y(); break;
    default: return false;
    }
    setContentOffset(QPointF(m_offset.x(), qBound(lo.y(), y, qMax(lo.y(), hi.y()))));
    return true;
}

void ScrollView::keyPressEvent(QKeyEvent* event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) || !m_scrollEnabled || !scrollByKey(event->key()))
        QWidget::keyPressEvent(event);
}

// The page a drag of `moved` from `start` settles on: the next one once the
// drag goes past 15% of a page.
QPointF ScrollView::settledPage(const QPointF& start, const QPointF& moved) const
{
    const QSizeF page = viewport()->size();
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
    auto settle = [](qreal from, qreal by, qreal pageLen, qreal min, qreal max) {
        if (pageLen <= 0)
            return from;
        qreal p = std::round(from / pageLen);
        if (by > pageLen * 0.15)
            p += 1;
        else if (by < -pageLen * 0.15)
            p -= 1;
        return qBound(min, p * pageLen, max);
    };
    return QPointF(settle(start.x(), moved.x(), page.width(), lo.x(), hi.x()),
                   settle(start.y(), moved.y(), page.height(), lo.y(), hi.y()));
}

// Paged: a wheel turns one page per notch; a touchpad stroke moves the
// content with the fingers and settles as a drag's release does. Both report
// a drag, so a view that acts on dragging past the last page sees it.
void ScrollView::wheelTurnsPage(const QPointF& distance, Qt::ScrollPhase phase)
{
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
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
        finish(m_offset, step);
        return;
    }
    // A stroke's begin and end may each come twice (the window system sends
    // a null delta as an upright and a sideways event): one stroke, one drag.
    if (phase == Qt::ScrollEnd && !m_wheelStroke)
        return;
    if (!m_wheelStroke) {
        m_wheelStroke = true;
        m_wheelStart = m_offset;
        m_wheelMoved = QPointF();
        emit willBeginDragging();
    }
    m_wheelMoved += distance;
    m_dragOffset = m_wheelStart - m_wheelMoved;
    applyOffset(QPointF(qBound(lo.x(), m_dragOffset.x(), hi.x()), qBound(lo.y(), m_dragOffset.y(), hi.y())));
    if (phase == Qt::ScrollEnd) {
        m_wheelStroke = false;
        const QPointF moved = -m_wheelMoved;
        m_wheelMoved = QPointF();
        finish(m_wheelStart, moved);
    }
}

// ---- indicator ---------------------------------------------------------------

void ScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    m_showsVerticalIndicator = shows;
    updateIndicator();
}

bool ScrollView::isScrollIndicatorVisible() const
{
    return m_indicator->isVisible();
}

void ScrollView::updateIndicator()
{
    const double vh = viewport()->height();
    const double track = vh - m_indicatorInset.top() - m_indicatorInset.bottom();
    const double total = m_contentSize.height() + m_inset.top() + m_inset.bottom();
    if (!m_showsVerticalIndicator || !(m_dragging || m_wheelActive) || total <= vh || track <= 0) {
        m_indicator->hide();
        return;
    }
    const double lo = minimumContentOffset().y();
    const double hi = maximumContentOffset().y();
    const double len = qMax(36.0, track * vh / total);
    const double progress = qBound(0.0, (m_offset.y() - lo) / qMax(1.0, hi - lo), 1.0);
    const double y = m_indicatorInset.top() + (track - len) * progress;
    m_indicator->setGeometry(viewport()->width() - 5 - int(m_indicatorInset.right()), qRound(y), 3, qRound(len));
    m_indicator->show();
    m_indicator->raise();
}

} // namespace platform
