#include "campus/AdScrollView.h"
#include "campus/WRBADBanner.h"
#include "campus/WRBBannerAdDatabase.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestScreens.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <memory>

using namespace platform;

namespace {

// A phone window with a plain screen, on the manual clock.
class AdBannersTest : public testing::Test {
protected:
    void SetUp() override
    {
        Clock::setManual(1'000'000);
        Animation::setEnabled(false);
        m_window = std::make_unique<Window>(QSize(375, 667));
        m_window->makeKeyAndVisible();
        m_host = new PlainScreen;
        m_window->setRootViewController(m_host);
        TestDriver::processEvents();
    }
    void TearDown() override
    {
        m_window.reset();
        TestDriver::processEvents();
        Clock::reset();
    }

    // A strip of three named pictures with centred captions and dots.
    AdScrollView* addStrip(double y)
    {
        auto* strip = new AdScrollView(QRectF(0, y, 375, 150), m_host->view());
        strip->setImageNameArray({"ban1.jpg", "ban2.jpg", "ban3.jpg"});
        strip->setAdTitleArray({"一", "二", "三"}, 2);
        strip->setPageControlShowStyle(2);
        strip->show();
        testsupport::advanceClock(0.1);
        return strip;
    }
    QString middle(AdScrollView* strip) const { return strip->shownTitles().value(1); }
    void drag(AdScrollView* strip, int dx)
    {
        const QPoint centre = strip->mapTo(m_window.get(), strip->rect().center());
        TestDriver::swipe(m_window.get(), centre, centre + QPoint(dx, 0));
        TestDriver::processEvents();
    }

    std::unique_ptr<Window> m_window;
    QPointer<ViewController> m_host;
};

} // namespace

// Every 3 s the next picture comes in the middle, round and round; the
// pictures either side, the captions and the dots follow.
TEST_F(AdBannersTest, AdScrollViewAdvancesEveryThreeSecondsAndWraps)
{
    AdScrollView* strip = addStrip(100);
    EXPECT_EQ(strip->shownImageNames(), QStringList({"ban3.jpg", "ban1.jpg", "ban2.jpg"}));
    EXPECT_EQ(strip->shownTitles(), QStringList({"三", "一", "二"}));
    ASSERT_TRUE(strip->pageControl());
    EXPECT_EQ(strip->pageControl()->parentWidget(), m_host->view());
    EXPECT_EQ(strip->pageControl()->geometry(), QRect(158, 230, 60, 20));
    EXPECT_EQ(strip->pageControl()->currentPage(), 0);

    // The first move 3 s after the strip was made, then every 3 s.
    double wait = 2.8;
    for (const char* title : {"二", "三", "一", "二"}) {
        testsupport::advanceClock(wait);
        EXPECT_EQ(strip->contentOffset(), QPointF(375, 0));
        testsupport::advanceClock(0.1);
        // Slid over, then put back around the new middle picture.
        EXPECT_EQ(strip->contentOffset(), QPointF(750, 0));
        testsupport::advanceClock(0.4);
        EXPECT_EQ(middle(strip), title);
        EXPECT_EQ(strip->contentOffset(), QPointF(375, 0));
        EXPECT_EQ(strip->pageControl()->currentPage(), strip->currentImageIndex());
        wait = 2.5;
    }
}

// Drags turn the pictures both ways past either end, and start the wait for
// the next automatic move afresh. Two strips keep their own places.
TEST_F(AdBannersTest, AdScrollViewDragsWrapBothWaysAndPutTheTimerBack)
{
    AdScrollView* top = addStrip(80);
    AdScrollView* bottom = addStrip(300);

    drag(top, 200);   // the finger to the right: one back, from the first to the last
    EXPECT_EQ(middle(top), "三");
    EXPECT_EQ(top->currentImageIndex(), 2);
    EXPECT_EQ(top->pageControl()->currentPage(), 2);
    EXPECT_EQ(middle(bottom), "一");
    drag(top, -200);
    drag(top, -200);
    EXPECT_EQ(middle(top), "二");
    EXPECT_EQ(top->contentOffset(), QPointF(375, 0));

    // A drag 2 s on: this strip's next move comes 3 s after it; the other
    // strip keeps its own rhythm.
    testsupport::advanceClock(2.0);
    drag(top, -200);
    EXPECT_EQ(middle(top), "三");
    testsupport::advanceClock(1.4);
    EXPECT_EQ(middle(bottom), "二");
    EXPECT_EQ(middle(top), "三");
    testsupport::advanceClock(1.5);
    EXPECT_EQ(middle(top), "三");
    testsupport::advanceClock(0.5);
    EXPECT_EQ(middle(top), "一");
    EXPECT_EQ(middle(bottom), "二");
}

TEST_F(AdBannersTest, WRBADBannerShowsFourTestPicturesAndStopsWithoutEntries)
{
    WRBADBanner* banner = WRBADBanner::sharedWRBADBanner();
    EXPECT_EQ(WRBADBanner::sharedWRBADBanner(), banner);
    banner->view()->setParent(m_host->view());
    banner->view()->show();
    banner->layoutViewNow();
    EXPECT_EQ(banner->view()->height(), 140);
    EXPECT_EQ(banner->view()->width(), 375);

    BWCycleScrollView* carousel = banner->cycleScrollView();
    EXPECT_EQ(carousel->totalPages(), 4);
    for (QWidget* page : carousel->curViews()) {
        auto* picture = page->findChild<ImageView*>();
        ASSERT_TRUE(picture);
        EXPECT_FALSE(picture->image().isNull());
        EXPECT_EQ(picture->height(), 164);   // 375 × 0.4375
    }
    EXPECT_EQ(banner->adList().size(), 2);
    ASSERT_TRUE(banner->timerRunning());
    testsupport::advanceClock(3.5);
    EXPECT_EQ(carousel->currentPage(), 1);

    // The database reports more entries: still four pages of the test picture.
    WRBBannerAdDatabase* database = WRBBannerAdDatabase::sharedWRBBannerAdDatabase();
    ASSERT_EQ(database->delegate(), banner);
    database->delegate()->databaseAdDataRefreshed(database, QVariantList{1, 2, 3, 4, 5, 6});
    EXPECT_EQ(carousel->totalPages(), 4);
    // No entries: the next tick stops the timer instead of moving.
    database->delegate()->databaseAdDataRefreshed(database, QVariantList());
    const int page = carousel->currentPage();
    testsupport::advanceClock(3.5);
    EXPECT_EQ(carousel->currentPage(), page);
    EXPECT_FALSE(banner->timerRunning());
}

TEST_F(AdBannersTest, DatabaseMapsRecordsAndItsTimerChangesNothing)
{
    WRBBannerAdDatabase* database = WRBBannerAdDatabase::sharedWRBBannerAdDatabase();
    const QList<AdInfo> ads = database->disposeAdList(QVariantList{
        QVariantMap{{"ad_business_id", "b7"}, {"ad_id", 42}, {"apk_name", "campus.ipa"},
                    {"content_url", "http://127.0.0.1/ad"}, {"img", "ad.png"}, {"type", "2"}},
        QVariantMap{{"ad_id", QVariant()}},
    });
    ASSERT_EQ(ads.size(), 2);
    EXPECT_EQ(ads[0].adBusinessID(), "b7");
    EXPECT_EQ(ads[0].adId(), "42");
    EXPECT_EQ(ads[0].ipaName(), "campus.ipa");
    EXPECT_EQ(ads[0].contentUrl(), "http://127.0.0.1/ad");
    EXPECT_EQ(ads[0].adImage(), "ad.png");
    EXPECT_EQ(ads[0].adType(), "2");
    EXPECT_EQ(ads[1].adId(), "");
    EXPECT_EQ(ads[1].adImage(), "");

    // Run once when made, then every 60 s, fetching nothing.
    EXPECT_EQ(database->timerTicks(), 1);
    testsupport::advanceClock(60);
    EXPECT_EQ(database->timerTicks(), 2);
    EXPECT_TRUE(database->timerRunning());
    EXPECT_TRUE(database->adDataArray().isEmpty());
    EXPECT_FALSE(database->httpRequesting());
}
