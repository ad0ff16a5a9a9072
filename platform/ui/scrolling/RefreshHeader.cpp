/*
 * Turns the table's overscroll above its content into pull-to-refresh. It installs itself as the
 * table's top overscroll view and measures the pull as the table's offset less the resting top
 * inset. The owner forwards scroll and end-drag events to it. A release past kTriggerDistance adds
 * kLoadingHeight to the top inset, starts the spinner and notifies listeners, and endRefresh()
 * takes the inset back. While the user pulls, paint draws a stretching drop, which m_missing hides
 * after a release until the content is back at rest.
 */
#include "platform/ui/scrolling/RefreshHeader.h"

#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/scrolling/TableView.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace platform {

namespace {
// Tall enough that a deep pull still shows the header's background.
constexpr int kViewHeight = 400;
constexpr double kDropRadius = 13;
}

RefreshHeader::RefreshHeader(TableView* tableView) : QWidget(nullptr), m_table(tableView)
{
    setObjectName(QStringLiteral("refreshHeader"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(tableView ? tableView->viewport()->width() : 320, kViewHeight);
    m_spinner = new ActivityIndicator(ActivityIndicator::Gray, this);
    if (tableView)
        tableView->setTopOverscrollView(this);
}

double RefreshHeader::pullDistance() const
{
    if (!m_table)
        return 0;
    // Example: with an inset of 20 and a content offset y of -84, the pull is 64, exactly
    // kTriggerDistance.
    return -m_table->contentOffset().y() - m_upInset;
}

void RefreshHeader::setUpInset(double inset)
{
    m_upInset = inset;
    // While loading, the table's top inset also holds kLoadingHeight, so the new value is only
    // stored; endRefresh() applies it.
    if (m_table && !m_loading) {
        QMarginsF in = m_table->contentInset();
        in.setTop(inset);
        m_table->setContentInset(in);
    }
}

void RefreshHeader::scrollViewDidScroll()
{
    // The drop may show again only once the content is back at rest, so it stays hidden while the
    // content springs back.
    if (m_missing && pullDistance() <= 0)
        m_missing = false;
    update();
}

void RefreshHeader::scrollViewDidEndDragging()
{
    if (!m_table || m_loading)
        return;
    if (pullDistance() < kTriggerDistance) {
        if (m_missWhenGoingBack && pullDistance() > 0)
            m_missing = true;
        update();
        return;
    }
    m_loading = true;
    QMarginsF in = m_table->contentInset();
    in.setTop(m_upInset + kLoadingHeight);
    m_table->setContentInset(in);
    m_spinner->startAnimating();
    update();
    // Last: the handler may end the refresh at once.
    QPointer<RefreshHeader> self(this);
    emit startRefresh();
    // A startRefresh receiver may delete this header, and the guard keeps the handler call from
    // touching a destroyed object.
    if (self && m_handler)
        m_handler();
}

void RefreshHeader::endRefresh()
{
    if (!m_loading)
        return;
    m_loading = false;
    m_spinner->stopAnimating();
    if (m_missWhenGoingBack)
        m_missing = true;
    if (m_table) {
        QMarginsF in = m_table->contentInset();
        in.setTop(m_upInset);
        m_table->setContentInset(in);
        // Spring back unless the user is still holding the content.
        if (!m_table->isDragging() && m_table->contentOffset().y() < -m_upInset)
            m_table->setContentOffset(QPointF(m_table->contentOffset().x(), -m_upInset), true);
    }
    update();
}

void RefreshHeader::resizeEvent(QResizeEvent*)
{
    // Centres the spinner horizontally and vertically within the bottom kLoadingHeight strip of
    // the header.
    m_spinner->move((width() - m_spinner->width()) / 2,
                    height() - int(kLoadingHeight / 2) - m_spinner->height() / 2);
}

void RefreshHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_background.isValid())
        p.fillRect(rect(), m_background);
    const double pulled = pullDistance();
    if (m_loading || m_missing || pulled <= 2)
        return;
    // A drop hanging from the top of the pulled-in strip that stretches and
    // thins as the pull grows; it is full when a release would refresh.
    p.setRenderHint(QPainter::Antialiasing);
    const double visibleTop = height() - pulled - m_upInset;
    const double cx = width() / 2.0;
    // Example: the drop does not stretch until the pull passes 26, so both circles coincide. At a
    // pull of 90 the stretch reaches 1, giving r1 9.75 and r2 3.9.
    const double stretch = qBound(0.0, (pulled - 2 * kDropRadius) / kTriggerDistance, 1.0);
    const double r1 = kDropRadius * (1 - 0.25 * stretch);
    const double r2 = kDropRadius * (1 - 0.7 * stretch);
    const QPointF c1(cx, visibleTop + 6 + r1);
    const QPointF c2(cx, c1.y() + stretch * qMax(0.0, pulled - 12 - r1 - r2));
    QPainterPath path;
    path.addEllipse(c1, r1, r1);
    path.addEllipse(c2, r2, r2);
    QPainterPath neck;
    neck.moveTo(c1.x() - r1, c1.y());
    neck.lineTo(c2.x() - r2, c2.y());
    neck.lineTo(c2.x() + r2, c2.y());
    neck.lineTo(c1.x() + r1, c1.y());
    neck.closeSubpath();
    // The union joins the two circles and the neck into one outline, so the pen draws no inner
    // edges.
    path = path.united(neck);
    p.setBrush(m_body);
    p.setPen(QPen(m_skin, m_lineWidth));
    p.drawPath(path);
}

} // namespace platform
