/*
 * Runs an endless picture strip: three image views sit in a paging scroll view three widths wide,
 * which is kept centred on the middle view. A repeating timer or a drag carries the content to one
 * edge. scrollDidEnd then turns the current index by one, refills the three views around it
 * through showAround, and jumps back to the middle without animation. Captions and page dots are
 * optional and are updated in the same pass.
 */
#include "campus/AdScrollView.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/PageControl.h"

using namespace platform;

AdScrollView::AdScrollView(const QRectF& frame, QWidget* parent)
    : ScrollView(parent), m_width(frame.width()), m_height(frame.height())
{
    setFrame(frame);
    setBounces(false);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setPagingEnabled(true);
    // The content holds the previous, current and next pictures, and starting at offset m_width
    // puts the middle one on screen.
    setContentSize(QSizeF(m_width * 3, m_height));
    setContentOffset(QPointF(m_width, 0));
    for (int i = 0; i < 3; ++i) {
        m_images[i] = new ImageView(contentView());
        m_images[i]->setFrame(QRectF(m_width * i, 0, m_width, m_height));
    }
    // Three empty names, so shownImageNames reports three entries before any list is set.
    m_shownNames = QStringList{QString(), QString(), QString()};
    connect(this, &ScrollView::didEndDecelerating, this, [this] { scrollDidEnd(); });
    startMoveTimer();
}

void AdScrollView::startMoveTimer()
{
    if (m_moveTimer)
        m_moveTimer->invalidate();
    // The earlier timer is invalidated first, so a restart replaces it rather than adding a second
    // mover.
    m_moveTimer = every(kMoveInterval, this, [this] { moveByTimer(); });
}

int AdScrollView::wrapped(int index) const
{
    const int n = int(m_imageNameArray.size());
    // The double modulo keeps negative indexes in range: with 4 names, wrapped(-1) is ((-1 % 4) +
    // 4) % 4 = 3. An empty list gives 0.
    return n == 0 ? 0 : ((index % n) + n) % n;
}

void AdScrollView::showAround(int index)
{
    // The middle picture is the current one, so the dot and the picture
    // agree from the start and the first move shows the next one.
    const int at[3] = {wrapped(index - 1), wrapped(index), wrapped(index + 1)};
    for (int i = 0; i < 3; ++i) {
        // QStringList::value returns an empty string for an index out of range, so an empty name
        // list or a shorter title list shows blanks.
        m_shownNames[i] = m_imageNameArray.value(at[i]);
        m_images[i]->setImageNamed(m_shownNames[i]);
        m_images[i]->setAccessibleName(m_adTitleArray.value(at[i]));
        if (m_titles[i])
            m_titles[i]->setText(m_adTitleArray.value(at[i]));
    }
}

void AdScrollView::setImageNameArray(const QStringList& names)
{
    m_imageNameArray = names;
    // A new list always starts again at its first picture.
    m_currentImage = 0;
    showAround(m_currentImage);
}

void AdScrollView::setAdTitleArray(const QStringList& titles, int showStyle)
{
    m_adTitleArray = titles;
    // Style 0 leaves any existing captions as they are; 1 aligns left, 2 centres, and any other
    // value aligns right. Labels are made once per image view and reused on later calls.
    if (showStyle != 0) {
        const Qt::Alignment alignment = showStyle == 1 ? Qt::AlignLeft
                                        : showStyle == 2 ? Qt::AlignHCenter
                                                         : Qt::AlignRight;
        for (int i = 0; i < 3; ++i) {
            if (!m_titles[i])
                m_titles[i] = new Label(m_images[i]);
            // The caption sits 10 from the picture's left edge and 40 above its bottom, and is 20
            // high.
            m_titles[i]->setFrame(QRectF(10, m_height - 40, m_width, 20));
            m_titles[i]->setTextAlignment(alignment);
            m_titles[i]->show();
        }
    }
    showAround(m_currentImage);
}

void AdScrollView::setPageControlShowStyle(int style)
{
    m_pageControlShowStyle = style;
    if (style == 0)
        return;
    // Each dot takes 20 of width, so 5 names give a control 100 wide; with style 2 and a frame
    // spanning 0 to 320, x is 160 − 50 = 110. The page count is read here only, so later name
    // lists need this call again.
    const int pages = int(m_imageNameArray.size());
    const double width = 20.0 * pages;
    const QRectF frame = this->frame();
    double x;
    if (style == 1)
        x = frame.left() + 10;
    else if (style == 2)
        x = frame.center().x() - width / 2;
    else
        x = frame.right() - width;
    if (!m_pageControl)
        m_pageControl = new PageControl;
    m_pageControl->setGeometry(QRectF(x, frame.bottom() - 20, width, 20).toRect());
    m_pageControl->setNumberOfPages(pages);
    m_pageControl->setCurrentPage(0);
    m_pageControl->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Placed beside the strip once it stands in its superview.
    QPointer<PageControl> dots = m_pageControl;
    // The geometry comes from the strip's own frame, so it lines up once the control shares the
    // strip's parent; the QPointer check skips the move if the control or the parent is gone by
    // then.
    after(0.1, this, [this, dots] {
        if (dots && parentWidget()) {
            dots->setParent(parentWidget());
            dots->show();
            dots->raise();
        }
    });
}

void AdScrollView::moveByTimer()
{
    // Animates to the right edge and calls scrollDidEnd after kSettleDelay, instead of relying on
    // the deceleration signal.
    setContentOffset(QPointF(m_width * 2, 0), true);
    m_moveFromTimer = true;
    after(kSettleDelay, this, [this] { scrollDidEnd(); });
}

void AdScrollView::scrollDidEnd()
{
    const double x = contentOffset().x();
    int step = 0;
    // Only an offset at either edge turns the strip; an offset anywhere else, such as a drag that
    // settled on the middle, returns unchanged. Zero is tested with qFuzzyIsNull because
    // qFuzzyCompare cannot compare against 0.
    if (qFuzzyIsNull(x))
        step = -1;
    else if (qFuzzyCompare(x, m_width * 2))
        step = 1;
    else
        return;
    m_currentImage = wrapped(m_currentImage + step);
    if (m_pageControl && m_pageControl->numberOfPages() > 0) {
        const int n = m_pageControl->numberOfPages();
        // The dot is turned on its own with the same wrap: with 4 pages, current page 0 and a step
        // of −1, the new page is 3.
        m_pageControl->setCurrentPage(((m_pageControl->currentPage() + step) % n + n) % n);
    }
    showAround(m_currentImage);
    // The jump back comes after the views are refilled, so the same picture stays on screen.
    setContentOffset(QPointF(m_width, 0));
    // A move by hand starts the wait for the next automatic one afresh.
    if (!m_moveFromTimer)
        startMoveTimer();
    // Cleared, so the next edge arrival counts as a drag unless the timer sets it again.
    m_moveFromTimer = false;
}

QStringList AdScrollView::shownImageNames() const
{
    return m_shownNames;
}

QStringList AdScrollView::shownTitles() const
{
    QStringList titles;
    for (platform::Label* label : m_titles)
        titles << (label ? label->text() : QString());
    return titles;
}
