/*
 * Drives the banner's carousel view. Loading the view builds a cycle scroll view at the scaled
 * height and registers the banner as its data source and delegate. Each refresh swaps in the new
 * entry list, reloads the carousel and starts a repeating timer that advances one page. It then
 * turns off scrolling, the page dots and the timer again when fewer than two entries remain. Page
 * views and taps go to the delegate together with the whole list.
 */
#include "campus/KXADBanner.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/kernel/ViewFrame.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/scrolling/ScrollView.h"

using namespace platform;

KXADBanner::KXADBanner(float relativeHeight, QObject* parent) : ViewController(parent), m_relativeHeight(relativeHeight)
{
    // Forces loadView, so the carousel exists as soon as the banner is constructed.
    view();
}

KXADBanner::~KXADBanner()
{
    stopTimer();
    // The view sits in the home's header; it must not outlive the banner that feeds it.
    if (m_cycleScrollView) {
        m_cycleScrollView->setDataource(nullptr);
        m_cycleScrollView->setDelegate(nullptr);
    }
}

float KXADBanner::realHeight() const
{
    // Worked example: a design height of 125.8667 on a 375-wide screen gives 125.8667 / 320 × 375
    // ≈ 147.5.
    return m_relativeHeight / 320.0f * float(Window::mainScreenSize().width());
}

void KXADBanner::loadView()
{
    auto* carousel = new BWCycleScrollView(QRectF(0, 0, Window::mainScreenSize().width(), realHeight()));
    m_cycleScrollView = carousel;
    carousel->setDelegate(this);
    setView(carousel);
    carousel->resize(QSizeF(Window::mainScreenSize().width(), realHeight()).toSize());
    carousel->setDataource(this);
}

void KXADBanner::viewWillLayoutSubviews()
{
    ViewFrame::setHeight(view(), realHeight());
}

bool KXADBanner::timerRunning() const
{
    return m_timer && m_timer->isValid();
}

void KXADBanner::reloadDataAdDataRefreshed(const QVariant& list)
{
    view()->show();
    m_adListCache = list.toList();
    m_adList = m_adListCache;
    m_adListCache.clear();
    if (m_cycleScrollView)
        m_cycleScrollView->reloadData();
    startTimer();
    applyInitialStatus();
}

void KXADBanner::startTimer()
{
    if (timerRunning())
        return;
    QPointer<KXADBanner> self(this);
    // The weak pointer makes a tick that fires after destruction do nothing.
    m_timer = every(kInterval, this, [self] {
        if (self && self->m_cycleScrollView)
            self->m_cycleScrollView->goNextPage();
    });
}

void KXADBanner::stopTimer()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer = nullptr;
}

void KXADBanner::applyInitialStatus()
{
    if (!m_cycleScrollView)
        return;
    // With zero or one entry there is nothing to cycle, so the timer started just before is
    // stopped again.
    const bool several = m_adList.size() > 1;
    m_cycleScrollView->scrollView()->setScrollEnabled(several);
    m_cycleScrollView->pageControl()->setVisible(several);
    if (!several)
        stopTimer();
}

int KXADBanner::numberOfPages()
{
    return int(m_adList.size());
}

QWidget* KXADBanner::pageAtIndex(int index)
{
    // An out-of-range index or a missing delegate yields no page.
    if (!m_delegate || index < 0 || index >= m_adList.size())
        return nullptr;
    return m_delegate->pageAtIndex(index, m_adList);
}

void KXADBanner::didClickPageAtIndex(BWCycleScrollView*, int index)
{
    if (m_adList.isEmpty() || !m_delegate)
        return;
    m_delegate->didClickPageAtIndex(index, m_adList);
}
