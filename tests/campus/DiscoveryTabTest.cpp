/*
 * Tests the discovery tab's service list: loading from cache and then from the server,
 * pull-to-refresh, empty, failing and malformed replies, what a tapped row opens, and how a row
 * draws a non-square icon. Each TEST_F opens the tab with openDiscovery, scripts the next reply of
 * "/open/myapplist" before the load that should use it, and calls waitForList before checking
 * rows, the cache, the tips picture or toasts. The list cached by one load is what the next open
 * shows first, so the order of steps within a test matters. The last test builds a cell on its
 * own, without the fixture.
 */
#include "campus/DiscoveryTableViewCell.h"
#include "core/KXDataCacheManager.h"
#include "core/GVGlobalConfig.h"
#include "core/web/KXWebJsbridgeQzWebViewController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/scrolling/RefreshHeader.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/web/JsBridge.h"
#include "tests/campus/DiscoveryFixture.h"

using namespace platform;

namespace {

// One service record shaped like an entry of the list reply, with an empty icon and is_added set;
// the id is a QVariant so callers can pass an int (8) or a string ("9").
QVariantMap service(const QVariant& id, const QString& name, const QString& url)
{
    return {{"id", id}, {"app_name", name}, {"app_icon", ""}, {"app_url", url}, {"is_added", true}};
}

// A reply that only holds the next answer back by ms milliseconds; in the first test the rows that
// arrive after it are the default two-service list.
standin::ScriptedReply slow(int ms)
{
    standin::ScriptedReply reply;
    reply.kind = standin::ScriptedReply::Kind::Delay;
    reply.delayMs = ms;
    return reply;
}

} // namespace

// The first start asks once (the appearance does not ask again while the
// load's request runs, so no overlay); the next start shows the cached rows
// at once and the server's when its reply comes.
TEST_F(DiscoveryTest, CacheShowsFirstAndTheServerReplacesItWithOneRequestAtATime)
{
    // The 300 ms hold keeps the first request running, so loading() can be seen true and the
    // appearance's own load can be seen not to start a second request.
    m_servers.scriptNextReplies("/open/myapplist", {slow(300)});
    openDiscovery();
    TableView* table = m_tab->tableView();
    // Nothing is cached on the first start, so the table is empty until the reply arrives.
    EXPECT_TRUE(rowNames(table).isEmpty());
    EXPECT_TRUE(m_tab->loading());
    EXPECT_EQ(busyOverlays(m_tab), 0);
    ASSERT_TRUE(waitForList());
    // Exactly one request, even though both the load and the appearance want the list.
    EXPECT_EQ(requestCount("/open/myapplist"), 1);
    EXPECT_EQ(rowNames(table), QStringList({"校园地图", "失物招领"}));
    EXPECT_FALSE(m_tab->tipsImageView()->isVisible());

    // The second open receives a one-service list 300 ms late, which leaves time to see the cached
    // rows first.
    scriptData("/open/myapplist", QVariantList{service(8, "新服务", "http://127.0.0.1:1/x.html")}, 300);
    openDiscovery();
    table = m_tab->tableView();
    // The cached two rows show at once, before the server answers.
    EXPECT_EQ(rowNames(table), QStringList({"校园地图", "失物招领"}));
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(rowNames(table), QStringList({"新服务"}));
    // The cache now holds the server's single entry instead of the earlier two.
    EXPECT_EQ(KXDataCacheManager::dataCacheWithCurrentUserDiscoveryList().toList().size(), 1);
}

TEST_F(DiscoveryTest, PullToRefreshEndsAtOnceAndTheReplyChangesTheRows)
{
    openDiscovery();
    ASSERT_TRUE(waitForList());
    TableView* table = m_tab->tableView();
    scriptData("/open/myapplist", QVariantList{service("9", "新服务", "http://127.0.0.1:1/x.html")}, 400);

    // A point 80 px below the table's top, at its horizontal centre, in window coordinates; the
    // swipe drags it 300 px down in 12 steps.
    const QPoint top = table->mapTo(window(), QPoint(table->width() / 2, 80));
    ASSERT_TRUE(TestDriver::swipe(window(), top, top + QPoint(0, 300), 12));
    TestDriver::processEvents();
    // The refresh header stops spinning at once, while the tab's own request is still running for
    // 400 ms and the old rows stay.
    EXPECT_FALSE(m_tab->slimeView()->isLoading());
    EXPECT_TRUE(m_tab->loading());
    EXPECT_EQ(busyOverlays(m_tab), 0);
    EXPECT_EQ(rowNames(table), QStringList({"校园地图", "失物招领"}));
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(rowNames(table), QStringList({"新服务"}));
}

// An empty list is the student's list: the picture shows, and the next
// start shows no services even when the server cannot be reached.
TEST_F(DiscoveryTest, AnEmptyReplyShowsThePictureAndTheNextStartNoServices)
{
    openDiscovery();
    ASSERT_TRUE(waitForList());
    // The default reply gives two rows, which the empty reply must then replace.
    ASSERT_EQ(rowNames(m_tab->tableView()).size(), 2);

    scriptData("/open/myapplist", QVariantList{});
    openDiscovery();
    ASSERT_TRUE(waitForList());
    EXPECT_TRUE(m_tab->tipsImageView()->isVisible());
    // An empty list also switches the view to the light grey background.
    EXPECT_EQ(m_tab->view()->backgroundColor(), GVGlobalConfig::colorWithHexString("#f6f5fa"));
    EXPECT_TRUE(rowNames(m_tab->tableView()).isEmpty());

    standin::ScriptedReply down;
    down.kind = standin::ScriptedReply::Kind::HttpStatus;
    down.code = 502;
    // The next reply is an HTTP 502, so this open can only show the cached list, which is empty.
    m_servers.scriptNextReplies("/open/myapplist", {down});
    openDiscovery();
    EXPECT_TRUE(rowNames(m_tab->tableView()).isEmpty());
    ASSERT_TRUE(waitForList());
    EXPECT_TRUE(rowNames(m_tab->tableView()).isEmpty());
    // A server failure produces the network toast, not the empty-list picture.
    EXPECT_TRUE(toastTexts().contains("当前网络不可用，请检查您的网络设置"));
    // A failure says nothing about the list: no picture.
    EXPECT_FALSE(m_tab->tipsImageView()->isVisible());
}

// Replies that are not the list change nothing.
TEST_F(DiscoveryTest, ARefusedOrShapelessReplyKeepsTheRows)
{
    openDiscovery();
    ASSERT_TRUE(waitForList());
    struct Case {
        const char* name;
        standin::ScriptedReply reply;
        QString toast;
    };
    standin::ScriptedReply refused;
    refused.kind = standin::ScriptedReply::Kind::NoticeError;
    refused.message = "服务维护中";
    standin::ScriptedReply shapeless;
    shapeless.kind = standin::ScriptedReply::Kind::RawBody;
    // Success is true, but data is an object holding a list rather than a list itself, so this
    // reply is treated as not being the list.
    shapeless.body = R"({"success":true,"data":{"list":[]},"error":""})";
    for (const Case& c : {Case{"refused", refused, "服务维护中"},
                          Case{"not a list", shapeless, "当前网络不可用，请检查您的网络设置"}}) {
        SCOPED_TRACE(c.name);
        m_servers.scriptNextReplies("/open/myapplist", {c.reply});
        // Reloads directly without the HUD, so the tab does not have to be reopened for each case.
        m_tab->doApiOpenMyapplistShowHud(false);
        ASSERT_TRUE(waitForList());
        EXPECT_EQ(rowNames(m_tab->tableView()), QStringList({"校园地图", "失物招领"}));
        EXPECT_TRUE(toastTexts().contains(c.toast));
        // Moves the manual clock 2 s before the next case is scripted.
        testsupport::advanceClock(2);
    }
    // Neither reply touched the cache: it still holds the two default entries.
    EXPECT_EQ(KXDataCacheManager::dataCacheWithCurrentUserDiscoveryList().toList().size(), 2);
}

// A row opens its address as the server gave it, without "cli"; the bridge
// answers only on the app's own hosts; other schemes open nothing.
TEST_F(DiscoveryTest, RowsOpenTheirAddressUnchanged)
{
    // One address on the app's own notice host and one on the foreign origin, both built by the
    // fixture's expand.
    const QString own = expand("{notice}/web/map.html?from=discovery");
    const QString foreign = expand("{foreign}/campuslife/bus.html");
    scriptData("/open/myapplist", QVariantList{service(1, "校园地图", own), service(4, "校车时刻", foreign),
                                               service(5, "脚本", "javascript:alert(1)")});
    openDiscovery();
    ASSERT_TRUE(waitForList());
    TableView* table = m_tab->tableView();

    // Tapping the first row pushes a web controller with the address exactly as listed.
    ASSERT_TRUE(tapRow(table, 0, 0));
    auto* web = qobject_cast<KXWebJsbridgeQzWebViewController*>(top());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url().toString(), own);
    // Waits up to 15 s for the bridge to accept the page on the app's own host.
    EXPECT_TRUE(testsupport::waitUntil([&] { return web->bridge() && web->bridge()->isPageAllowed(); }, 15000));
    m_nav->popViewControllerAnimated(false);
    TestDriver::processEvents();

    ASSERT_TRUE(tapRow(table, 0, 1));
    web = qobject_cast<KXWebJsbridgeQzWebViewController*>(top());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url().toString(), foreign);
    // Waits for the foreign page's title so it has loaded before checking that the bridge refuses
    // it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return web->title() == "校车时刻表"; }, 15000));
    EXPECT_FALSE(web->bridge() && web->bridge()->isPageAllowed());
    m_nav->popViewControllerAnimated(false);
    TestDriver::processEvents();

    // The javascript: row pushes nothing, and the tab stays on top.
    ASSERT_TRUE(tapRow(table, 0, 2));
    EXPECT_EQ(top(), m_tab);
}

// A service icon that is not square keeps its proportions inside the row's
// square picture (a server's icons come in any shape).
TEST(DiscoveryRow, AWideIconKeepsItsProportions)
{
    // A cell built on its own, 375 × 60, with an empty icon name so only the image set below is
    // drawn.
    DiscoveryTableViewCell cell(TableViewCellStyle::Subtitle, QStringLiteral("row"));
    cell.resize(375, 60);
    cell.setRecord({{"app_name", "校园地图"}, {"app_icon", ""}});
    // A 2:1 red picture; if its proportions are kept, the drawn red area is twice as wide as it is
    // high.
    QPixmap wide(600, 300);
    wide.fill(Qt::red);
    cell.imageView()->setImage(Image(wide));
    cell.layoutSubviews();
    const QImage drawn = cell.imageView()->grab().toImage();
    QRect red;
    // Collects the bounding box of every strongly red pixel in the grabbed picture, which is where
    // the icon was drawn.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixelColor(x, y).red() > 200 && drawn.pixelColor(x, y).green() < 60)
                red |= QRect(x, y, 1, 1);
    ASSERT_FALSE(red.isEmpty());
    // The icon fills the picture's width; its height shrinks to keep the 2:1 ratio within 0.15.
    EXPECT_EQ(red.width(), cell.imageView()->width());
    EXPECT_NEAR(double(red.width()) / red.height(), 2.0, 0.15) << red.width() << "x" << red.height();
}
