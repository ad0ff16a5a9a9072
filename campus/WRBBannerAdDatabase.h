/*
 * Declares the advertisement database and its delegate callback. The database holds one delegate
 * pointer that it does not own, and each setDelegate call replaces the earlier one. The banner
 * sets the pointer when it is constructed and clears it on destruction only if it still points to
 * that banner.
 */
#pragma once

#include "campus/AdInfo.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>

namespace platform {
class Timer;
}

class WRBBannerAdDatabase;

class WRBBannerAdDatabaseDelegate {
public:
    virtual ~WRBBannerAdDatabaseDelegate() = default;
    // The default body is empty, so a delegate overrides only what it needs.
    virtual void databaseAdDataRefreshed(WRBBannerAdDatabase*, const QVariantList&) {}
};

// The process-wide source of advertisement records. Its refresh timer ticks
// every 60 s and fetches nothing: there is no advertisement service.
class WRBBannerAdDatabase : public QObject {
    Q_OBJECT
public:
    static constexpr double kRefreshInterval = 60;

    static WRBBannerAdDatabase* sharedWRBBannerAdDatabase();

    void setDelegate(WRBBannerAdDatabaseDelegate* delegate) { m_delegate = delegate; }
    WRBBannerAdDatabaseDelegate* delegate() const { return m_delegate; }
    QVariantList adDataArray() const { return m_adDataArray; }
    bool httpRequesting() const { return m_httpRequesting; }
    void sethttpRequesting(bool requesting) { m_httpRequesting = requesting; }
    bool timerRunning() const;
    int timerTicks() const { return m_ticks; }

    QList<AdInfo> disposeAdList(const QVariantList& list) const;

private:
    WRBBannerAdDatabase();
    void timerAction();

    WRBBannerAdDatabaseDelegate* m_delegate = nullptr;
    QVariantList m_adDataArray;
    bool m_httpRequesting = false;
    QPointer<platform::Timer> m_timer;
    // Counts every timerAction call, including the one made by the constructor.
    int m_ticks = 0;
};
