/*
 * Runs the single advertisement banner: it builds a carousel sized from the screen width, feeds it
 * four identical test pages and listens to the advertisement database as its delegate. A repeating
 * timer advances the carousel while the held list is non-empty. A database refresh replaces the
 * list, reloads the carousel and restarts the timer. The destructor detaches the banner from both
 * the database and the carousel.
 */
#include "campus/WRBADBanner.h"

#include "platform/foundation/ApplicationScope.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/ViewFrame.h"
#include "platform/ui/kernel/Window.h"

#include <QMutex>
#include <QMutexLocker>

using namespace platform;

namespace {

double screenWidth()
{
    return Window::mainScreenSize().width();
}

} // namespace

WRBADBanner* WRBADBanner::sharedWRBADBanner()
{
    // The mutex makes concurrent first calls create only one instance.
    static QMutex lock;
    static WRBADBanner* instance = nullptr;
    QMutexLocker locker(&lock);
    if (!instance) {
        instance = new WRBADBanner;
        deleteWithApplicationScope(instance);
    }
    return instance;
}

WRBADBanner::WRBADBanner()
{
    // The view is requested before the banner registers as the database's delegate.
    view();
    WRBBannerAdDatabase::sharedWRBBannerAdDatabase()->setDelegate(this);
}

WRBADBanner::~WRBADBanner()
{
    // The timer stops first so no tick runs against a banner being destroyed. The database
    // delegate is cleared only if it still points here, so a delegate registered later stays in
    // place.
    stopTimer();
    if (WRBBannerAdDatabase::sharedWRBBannerAdDatabase()->delegate() == this)
        WRBBannerAdDatabase::sharedWRBBannerAdDatabase()->setDelegate(nullptr);
    if (m_cycleScrollView) {
        m_cycleScrollView->setDataource(nullptr);
        m_cycleScrollView->setDelegate(nullptr);
    }
}

void WRBADBanner::loadView()
{
    // The height is 0.4375 of the width: 320 wide gives 140, which matches kHeight.
    auto* carousel = new BWCycleScrollView(QRectF(0, 0, screenWidth(), screenWidth() * 0.4375));
    m_cycleScrollView = carousel;
    carousel->setDelegate(this);
    setView(carousel);
    carousel->setDataource(this);
}

void WRBADBanner::viewDidLoad()
{
    // Two placeholder entries make the list non-empty, so the first tick advances the carousel
    // instead of stopping the timer.
    m_adList = QVariantList{QString(), QString()};
    startTimer();
}

void WRBADBanner::viewWillLayoutSubviews()
{
    ViewFrame::setHeight(view(), kHeight);
}

bool WRBADBanner::timerRunning() const
{
    return m_timer && m_timer->isValid();
}

QWidget* WRBADBanner::pageAtIndex(int)
{
    const QRect bounds = m_cycleScrollView ? m_cycleScrollView->rect() : QRect();
    auto* page = new View;
    page->resize(bounds.size());
    auto* picture = new ImageView(Image::named(QStringLiteral("ad_banner_test")), page);
    picture->setFrame(QRectF(0, 0, bounds.width(), screenWidth() * 0.4375));
    return page;
}

void WRBADBanner::databaseAdDataRefreshed(WRBBannerAdDatabase*, const QVariantList& list)
{
    // Shown where it has been placed; a banner in no view stays off the desktop.
    if (view()->parentWidget())
        view()->show();
    m_adListCache = list;
    m_adList = m_adListCache;
    m_adListCache.clear();
    if (m_cycleScrollView)
        m_cycleScrollView->reloadData();
    startTimer();
}

void WRBADBanner::startTimer()
{
    if (timerRunning())
        return;
    QPointer<WRBADBanner> self(this);
    m_timer = every(kInterval, this, [self] {
        if (!self)
            return;
        if (self->m_adList.isEmpty()) {
            self->stopTimer();
            return;
        }
        if (self->m_cycleScrollView)
            self->m_cycleScrollView->goNextPage();
    });
}

void WRBADBanner::stopTimer()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer = nullptr;
}
