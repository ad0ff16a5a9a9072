/*
 * Keeps the one advertisement database alive for the process and drives its refresh tick. The tick
 * only counts, and disposeAdList turns raw entries into AdInfo records.
 */
#include "campus/WRBBannerAdDatabase.h"

#include "platform/foundation/ApplicationScope.h"
#include "platform/foundation/Timer.h"

#include <QMutex>
#include <QMutexLocker>

WRBBannerAdDatabase* WRBBannerAdDatabase::sharedWRBBannerAdDatabase()
{
    static QMutex lock;
    static WRBBannerAdDatabase* instance = nullptr;
    QMutexLocker locker(&lock);
    if (!instance) {
        instance = new WRBBannerAdDatabase;
        platform::deleteWithApplicationScope(instance);
    }
    return instance;
}

WRBBannerAdDatabase::WRBBannerAdDatabase()
{
    // It ticks once at construction, so timerTicks is 1 before the first interval and 2 after 60
    // s.
    timerAction();
    m_timer = platform::every(kRefreshInterval, this, [this] { timerAction(); });
}

bool WRBBannerAdDatabase::timerRunning() const
{
    return m_timer && m_timer->isValid();
}

void WRBBannerAdDatabase::timerAction()
{
    // Nothing to fetch; counted so that a test can see the tick.
    ++m_ticks;
}

QList<AdInfo> WRBBannerAdDatabase::disposeAdList(const QVariantList& list) const
{
    QList<AdInfo> ads;
    ads.reserve(list.size());
    for (const QVariant& entry : list)
        ads.append(AdInfo(entry.toMap()));
    return ads;
}
