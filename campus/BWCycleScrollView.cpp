#include "campus/BWCycleScrollView.h"

#include "core/GVGlobalConfig.h"
#include "platform/ui/accessibility/Accessibility.h"
#include "platform/ui/controls/FocusRing.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/kernel/SystemColors.h"
#include "platform/ui/scrolling/ScrollView.h"

#include <QKeyEvent>

using namespace platform;

BWCycleScrollView::BWCycleScrollView(const QRectF& frame, QWidget* parent) : View(parent)
{
    setFrame(frame);
    const double width = frame.width();
    const double height = frame.height();

    m_scrollView = new ScrollView(this);
    m_scrollView->setFrame(QRectF(0, 0, width, height));
    m_scrollView->setContentSize(QSizeF(width * 3, height));
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setContentOffset(QPointF(width, 0));
    connect(m_scrollView, &ScrollView::didScroll, this, [this] { scrollViewDidScroll(); });
    connect(m_scrollView, &ScrollView::didEndDecelerating, this, [this] { recentre(); });
    // One tap recogniser beside the scroll view's pan serves all three pages:
    // a recogniser on a page would keep the press from the pan. While the
    // pages slide, the picture under the pointer is the one tapped.
    m_scrollView->addGestureRecognizer(new TapGestureRecognizer([this](GestureRecognizer* tap) {
        handleTap(pageAt(tap->locationInView(m_scrollView->contentView())));
    }));

    m_pageControl = new PageControl(this);
    m_pageControl->setGeometry(QRectF((width - 100) / 2, height - 20, 100, 20).toRect());
    m_pageControl->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pageControl->setPageIndicatorTintColor(SystemColors::groupTableViewBackgroundColor());
    m_pageControl->setCurrentPageIndicatorTintColor(GVGlobalConfig::colorWithHexString(QStringLiteral("#2dc5ff")));
    m_focusRing = new FocusRing(this);   // over the pages while the banner has the keyboard
    m_focusRing->setGeometry(rect());
    m_curPage = 0;
    // A screen reader may read the banner before its pictures arrive: it is
    // the one pressable picture from the start, so its interface never has
    // to change kind under the reader.
    Accessibility::makePressable(this, pictureName(), [this] { handleTap(m_curPage); });
}

void BWCycleScrollView::setDataource(BWCycleScrollViewDatasource* datasource)
{
    m_datasource = datasource;
    reloadData();
}

QList<QWidget*> BWCycleScrollView::curViews() const
{
    QList<QWidget*> views;
    for (const QPointer<QWidget>& v : m_curViews)
        views << v.data();
    return views;
}

void BWCycleScrollView::reloadData()
{
    m_totalPages = m_datasource ? m_datasource->numberOfPages() : 0;
    if (m_totalPages == 0)
        return;
    // A shorter list than before: start again inside it.
    if (m_curPage >= m_totalPages)
        m_curPage = 0;
    m_pageControl->setNumberOfPages(m_totalPages);
    loadData();
}

void BWCycleScrollView::loadData()
{
    m_pageControl->setCurrentPage(m_curPage);
    m_curViews.clear();
    for (QWidget* child : m_scrollView->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->deleteLater();
    }

    const int pages[3] = {validPageValue(m_curPage - 1), m_curPage, validPageValue(m_curPage + 1)};
    for (int i = 0; i < 3; ++i) {
        QWidget* page = m_datasource ? m_datasource->pageAtIndex(pages[i]) : nullptr;
        // A missing view, or one already placed, leaves an empty page.
        if (!page || m_curViews.contains(page)) {
            page = new View;
            page->resize(size());
        }
        page->setParent(m_scrollView->contentView());
        page->move(page->x() + i * page->width(), page->y());
        page->show();
        m_curViews << page;
    }
    m_scrollView->setContentOffset(QPointF(m_scrollView->width(), 0));
    offerCurrentPage();
}

QString BWCycleScrollView::pictureName() const
{
    const QString own = m_curViews.value(1) ? m_curViews.value(1)->accessibleName().trimmed() : QString();
    return own.isEmpty() ? QStringLiteral("横幅 %1").arg(m_curPage + 1) : own;
}

void BWCycleScrollView::offerCurrentPage()
{
    // The banner itself takes the keyboard, so that it keeps it (and a covered
    // screen gets it back) while the page views come and go; it reads as the
    // picture on show.
    if (focusPolicy() == Qt::NoFocus)
        setFocusPolicy(Qt::TabFocus);
    setAccessibleName(pictureName());
}

int BWCycleScrollView::pageAt(const QPointF& contentPoint) const
{
    // The three views stand for the previous, current and next page.
    for (int i = 0; i < m_curViews.size(); ++i) {
        const QWidget* view = m_curViews.at(i);
        if (view && view->geometry().contains(contentPoint.toPoint()))
            return i == 0 ? validPageValue(m_curPage - 1) : i == 1 ? m_curPage : validPageValue(m_curPage + 1);
    }
    return m_curPage;
}

int BWCycleScrollView::validPageValue(int value) const
{
    if (value == -1)
        return m_totalPages - 1;
    if (value == m_totalPages)
        return 0;
    return value;
}

void BWCycleScrollView::scrollViewDidScroll()
{
    // While a finger holds the content the scroll view keeps its own idea of
    // where the drag began; the page turns once the drag has settled.
    if (m_scrollView->isDragging() || m_totalPages == 0)
        return;
    const int x = int(m_scrollView->contentOffset().x());
    if (x >= 2 * width()) {
        m_curPage = validPageValue(m_curPage + 1);
        loadData();
    } else if (x <= 0) {
        m_curPage = validPageValue(m_curPage - 1);
        loadData();
    }
}

void BWCycleScrollView::recentre()
{
    m_scrollView->setContentOffset(QPointF(width(), 0), true);
}

void BWCycleScrollView::goNextPage()
{
    if (m_scrollView->isDragging())
        return;
    const QPointF offset = m_scrollView->contentOffset();
    m_scrollView->setContentOffset(QPointF(float(offset.x()) + width(), offset.y()), true);
}

void BWCycleScrollView::handleTap(int page)
{
    if (m_delegate && m_totalPages > 0)
        m_delegate->didClickPageAtIndex(this, page);
}

void BWCycleScrollView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    const double w = width();
    const double h = height();
    m_scrollView->setFrame(QRectF(0, 0, w, h));
    m_scrollView->setContentSize(QSizeF(w * 3, h));
    m_pageControl->setGeometry(QRectF((w - 100) / 2, h - 20, 100, 20).toRect());
    m_focusRing->setGeometry(rect());
}

void BWCycleScrollView::focusInEvent(QFocusEvent* event)
{
    View::focusInEvent(event);
    m_focusRing->raise();
    m_focusRing->show();
}

void BWCycleScrollView::focusOutEvent(QFocusEvent* event)
{
    View::focusOutEvent(event);
    m_focusRing->hide();
}

void BWCycleScrollView::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & ~Qt::KeypadModifier) {
        View::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        handleTap(m_curPage);
        return;
    // The arrows turn the pages as a swipe does.
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (m_totalPages > 1 && m_scrollView->isScrollEnabled()) {
            const double step = event->key() == Qt::Key_Right ? width() : -width();
            m_scrollView->setContentOffset(QPointF(width() + step, 0), true);
        }
        return;
    default:
        View::keyPressEvent(event);
    }
}
