#include "core/KXDataCacheManager.h"
#include "core/ZiZavidadureAppConfigManager.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/campus/HomeFixture.h"
#include "tests/support/TestSupport.h"

using namespace platform;

namespace {

// Path that replies are scripted for and requests are counted against; if it differs from the path
// the home asks for, the waits below run into their timeouts.
const QString kMenuPath = QStringLiteral("/ajax/AjaxSystem/GetKeltoAppMenuInfo");

}

// No cache and a slow server: an empty white grid until the reply, then the
// banner and all three sections in the same pass.
TEST_F(HomeTest, WithoutACacheTheGridWaitsForTheReplyThenShowsEverythingAtOnce)
{
    // The Delay reply holds the menu answer back, so the screen can be checked as it stands before
    // any reply.
    m_servers.scriptNextReplies(kMenuPath, {standin::ScriptedReply{standin::ScriptedReply::Kind::Delay, 0, {}, {}, 1500}});
    openHome();
    // Waiting until the request is recorded means the home has asked, so the checks that follow
    // see the state while the reply is pending.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !requestsTo(kMenuPath).isEmpty(); }));
    TestDriver::processEvents();
    EXPECT_EQ(grid()->numberOfSections(), 0);
    EXPECT_TRUE(grid()->visibleCells().isEmpty());
    EXPECT_TRUE(m_home->adBanner()->adList().isEmpty());
    EXPECT_FALSE(m_home->adBanner()->view()->isVisible());

    // The moment the sections arrive, the banner already has its entries.
    int bannerEntriesWhenShown = -1;
    // Connected before the wait so the lambda records the banner size at the moment the manager
    // announces new data; 3 there shows the banner was filled no later than the sections. Passing
    // m_home as context ties the connection to it.
    QObject::connect(&ZiZavidadureAppConfigManager::sharedInstance(),
                     &ZiZavidadureAppConfigManager::ziZavidadureDataInfoChanged, m_home,
                     [&] { bannerEntriesWhenShown = int(m_home->adBanner()->adList().size()); });
    ASSERT_TRUE(waitForDeck());
    EXPECT_EQ(bannerEntriesWhenShown, 3);
    EXPECT_EQ(namesIn(0), (QStringList{"学习", "常用", "生活"}));
    EXPECT_EQ(namesIn(1), (QStringList{"校园新闻", "报修指南", "合作网站", "建设中", "更多服务"}));
    EXPECT_EQ(namesIn(2), (QStringList{"课表查询", "成绩查询", "校园卡", "更多"}));
    EXPECT_TRUE(m_home->adBanner()->view()->isVisible());
    // 3 + 5 + 4 = 12: one cell for each name listed in the three sections above.
    EXPECT_EQ(grid()->visibleCells().size(), 3 + 5 + 4);
    EXPECT_TRUE(TestDriver::render(m_window.get(), testsupport::screensDir() + "/home-375.png"));
}

// A cached configuration shows before any reply; a failing refresh leaves it.
TEST_F(HomeTest, ACachedGridShowsAtOnceAndAFailedRefreshKeepsIt)
{
    // One full refresh first puts the fixture configuration in the cache that the next home reads;
    // the next line checks that the cache holds it.
    ASSERT_TRUE(refreshAndWait());
    ASSERT_TRUE(KXDataCacheManager::dataInfoCacheWithCurrentUserUniversityDataInfo().isValid());
    // A 500 status makes the coming refresh fail.
    m_servers.scriptNextReplies(kMenuPath, {standin::ScriptedReply{standin::ScriptedReply::Kind::HttpStatus, 500, {}, {}, 200}});
    // Cleared so requestsTo sees only the refresh made by the new home.
    m_servers.clearRequests();

    openHome();
    // Layout only, with no waiting: the deck must already come from the cache.
    grid()->layoutIfNeeded();
    ASSERT_EQ(m_home->deck().size(), 3);
    EXPECT_EQ(namesIn(2), (QStringList{"课表查询", "成绩查询", "校园卡", "更多"}));
    EXPECT_EQ(grid()->visibleCells().size(), 3 + 5 + 4);
    const QList<QVariantList> shown = m_home->deck();

    // Both conditions are needed: the request has gone out and the manager has finished
    // refreshing, so the failure has been handled before the deck is compared.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return !requestsTo(kMenuPath).isEmpty() && !ZiZavidadureAppConfigManager::sharedInstance().refreshing();
    }));
    TestDriver::processEvents();
    EXPECT_EQ(m_home->deck(), shown);
    EXPECT_EQ(grid()->visibleCells().size(), 3 + 5 + 4);
    EXPECT_TRUE(hudTexts().contains("当前网络不可用，请检查您的网络设置")) << hudTexts().join('|').toStdString();
}

// Replies that leave parts out: the section or the banner is empty, the rest
// shows as usual.
TEST_F(HomeTest, AConfigurationWithoutMenusOrWithOneBannerShowsWhatItHas)
{
    // Copy of the fixture with MenuList removed and TitlePicList cut to its first entry by mid(0,
    // 1).
    QVariantMap oneBanner = fixtureMenu();
    oneBanner.remove("MenuList");
    oneBanner["TitlePicList"] = oneBanner.value("TitlePicList").toList().mid(0, 1);
    scriptMenu(oneBanner);
    openHome();
    ASSERT_TRUE(waitForDeck());
    // Section 0 is empty because MenuList is gone; section 1 still shows its five items.
    EXPECT_EQ(grid()->numberOfItemsInSection(0), 0);
    EXPECT_EQ(grid()->numberOfItemsInSection(1), 5);
    EXPECT_EQ(m_home->adBanner()->adList().size(), 1);
    // With a single entry the banner neither cycles nor shows its page control.
    EXPECT_FALSE(m_home->adBanner()->timerRunning());
    EXPECT_FALSE(m_home->adBanner()->cycleScrollView()->pageControl()->isVisible());

    QVariantMap noBanner = fixtureMenu();
    noBanner.remove("TitlePicList");
    scriptMenu(noBanner);
    // This reply reaches the already open home through a refresh, with no reopening; section 0 is
    // back to its three menus.
    ASSERT_TRUE(refreshAndWait());
    TestDriver::processEvents();
    EXPECT_EQ(grid()->numberOfItemsInSection(0), 3);
    EXPECT_TRUE(m_home->adBanner()->adList().isEmpty());
    EXPECT_FALSE(m_home->adBanner()->timerRunning());
}
