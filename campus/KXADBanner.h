#pragma once

#include "campus/BWCycleScrollView.h"
#include "platform/ui/kernel/ViewController.h"

#include <QPointer>
#include <QVariantList>

namespace platform {
class Timer;
}

class KXADBannerDelegate {
public:
    virtual ~KXADBannerDelegate() = default;
    virtual QWidget* pageAtIndex(int index, const QVariantList& entry) = 0;
    virtual void didClickPageAtIndex(int index, const QVariantList& entry) = 0;
};

// The banner above the campus grid: a carousel of the entries it is handed,
// as high as the design height scaled to the screen width, advancing every
// 3.5 s while it holds more than one entry. Pages and taps belong to the
// delegate; the entries mean nothing to the banner itself.
class KXADBanner : public platform::ViewController,
                   public BWCycleScrollViewDatasource,
                   public BWCycleScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr float kHomeRelativeHeight = 125.86666870117188f;
    static constexpr double kInterval = 3.5;

    explicit KXADBanner(float relativeHeight, QObject* parent = nullptr);
    ~KXADBanner() override;

    float relativeHeight() const { return m_relativeHeight; }
    float realHeight() const;
    QVariantList adList() const { return m_adList; }
    void setDelegate(KXADBannerDelegate* delegate) { m_delegate = delegate; }
    BWCycleScrollView* cycleScrollView() const { return m_cycleScrollView; }
    bool timerRunning() const;

    void reloadDataAdDataRefreshed(const QVariant& list);

    int numberOfPages() override;
    QWidget* pageAtIndex(int index) override;
    void didClickPageAtIndex(BWCycleScrollView* view, int index) override;

protected:
    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    void startTimer();
    void stopTimer();
    void applyInitialStatus();

    float m_relativeHeight;
    QVariantList m_adList;
    QVariantList m_adListCache;
    QPointer<platform::Timer> m_timer;
    QPointer<BWCycleScrollView> m_cycleScrollView;
    KXADBannerDelegate* m_delegate = nullptr;
};
