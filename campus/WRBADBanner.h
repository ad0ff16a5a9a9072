#pragma once

#include "campus/BWCycleScrollView.h"
#include "campus/WRBBannerAdDatabase.h"
#include "platform/ui/kernel/ViewController.h"

#include <QPointer>
#include <QVariantList>

namespace platform {
class Timer;
}

// An advertisement banner of its own over the carousel: four pages of the
// fixed test picture whatever the database reports, 140 high, advancing
// every 3.5 s while it holds entries. Taps do nothing.
class WRBADBanner : public platform::ViewController,
                    public BWCycleScrollViewDatasource,
                    public BWCycleScrollViewDelegate,
                    public WRBBannerAdDatabaseDelegate {
    Q_OBJECT
public:
    static constexpr double kInterval = 3.5;
    static constexpr double kHeight = 140;
    static constexpr int kPages = 4;

    static WRBADBanner* sharedWRBADBanner();
    ~WRBADBanner() override;

    QVariantList adList() const { return m_adList; }
    BWCycleScrollView* cycleScrollView() const { return m_cycleScrollView; }
    bool timerRunning() const;

    int numberOfPages() override { return kPages; }
    QWidget* pageAtIndex(int index) override;
    void databaseAdDataRefreshed(WRBBannerAdDatabase* database, const QVariantList& list) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    WRBADBanner();
    void startTimer();
    void stopTimer();

    QVariantList m_adList;
    QVariantList m_adListCache;
    QPointer<platform::Timer> m_timer;
    QPointer<BWCycleScrollView> m_cycleScrollView;
};
