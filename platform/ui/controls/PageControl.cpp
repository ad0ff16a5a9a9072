/*
 * A row of equal dots, one per page, centred in the widget, with the current dot in its own
 * colour. Page counts and indexes are clamped so the current page always lies in range. A release
 * on either half of the widget moves one page through activatePage, which emits valueChanged only
 * on a real change.
 */
#include "platform/ui/controls/PageControl.h"

#include "platform/ui/accessibility/Accessibility.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

namespace {
const qreal kDot = 7;
const qreal kGap = 9;
}

PageControl::PageControl(QWidget* parent) : QWidget(parent)
{
    Accessibility::install();
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = qMax(0, pages);
    // Shrinking the count pulls the current page back into range; with no pages it is 0.
    m_current = qBound(0, m_current, qMax(0, m_pages - 1));
    update();
}

void PageControl::setCurrentPage(int page)
{
    m_current = qBound(0, page, qMax(0, m_pages - 1));
    update();
}

// Three pages: 3×7 + 2×9 = 39, plus 16, gives 55 wide; the height is always 37.
QSize PageControl::sizeForNumberOfPages(int pages) const
{
    return QSize(qCeil(pages * kDot + qMax(0, pages - 1) * kGap) + 16, 37);
}

void PageControl::mousePressEvent(QMouseEvent* e)
{
    // Accepting the press makes the release come to this widget.
    e->accept();
}

void PageControl::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_pages < 2)
        return;
    // The side is judged against the widget's middle, not the current dot.
    activatePage(e->position().x() < width() / 2.0 ? m_current - 1 : m_current + 1);
}

void PageControl::activatePage(int page)
{
    if (page < 0 || page >= m_pages || page == m_current)
        return;
    m_current = page;
    update();
    emit valueChanged(page);
}

void PageControl::paintEvent(QPaintEvent*)
{
    if (m_pages == 0 || (m_hidesSingle && m_pages == 1))
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal total = m_pages * kDot + (m_pages - 1) * kGap;
    qreal x = (width() - total) / 2;
    const qreal y = (height() - kDot) / 2;
    for (int i = 0; i < m_pages; ++i) {
        p.setBrush(i == m_current ? m_currentTint : m_tint);
        p.drawEllipse(QRectF(x, y, kDot, kDot));
        x += kDot + kGap;
    }
}

} // namespace platform
