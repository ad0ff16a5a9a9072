/*
 * Tests the fixed campus home that FixedHomeHost shows: how the tiles scale with screen width, the
 * self-turning banner, opening module grids by mouse, keyboard and screen reader, what a grid
 * item's action opens, the life tile's conversation, and grid item layout along with the bundled
 * pictures. The FixedHomeTest fixture starts the scripted servers with a foreign origin, registers
 * the app's screens, turns animation off and puts Clock on manual time. open() replaces the window
 * at a chosen default size and returns the HomePageController at the top of its navigation
 * controller. tileFrames recomputes the expected tile rectangles independently, and expectFrame
 * compares a rectangle with them field by field.
 */
#include "app/RegisterScreens.h"
#include "campus/ClassViewController.h"
#include "campus/CommunityViewController.h"
#include "campus/FixedHomeHost.h"
#include "campus/FwViewController.h"
#include "campus/HomeCollectionView.h"
#include "campus/HomePageController.h"
#include "campus/LifeCell.h"
#include "campus/LifeViewController.h"
#include "campus/RequestViewController.h"
#include "campus/StudyViewController.h"
#include "campus/WorkViewController.h"
#include "core/KXDataCacheManager.h"
#include "core/UserInfoManager.h"
#include "core/web/KXWebJsbridgeQzWebViewController.h"
#include "notices/QMDemoParloMessageTableViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/LocalImageCache.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/scrolling/ScrollView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/web/JsBridge.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WithStandIns.h"
#include "tests/support/WithWindow.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFile>
#include <functional>

using namespace platform;

namespace {

// The fixed home as the small host shows it, against the stand-ins (with a
// foreign origin), on the manual clock.
class FixedHomeTest : public testing::Test, public testsupport::WithStandIns {
protected:
    // An ASSERT here ends the test if the servers fail to start. With animation off and the clock
    // set manually to 1,000,000, timed behaviour such as the banner moves only when advanceClock
    // is called.
    void SetUp() override
    {
        standin::ServerOptions options;
        options.foreignOrigin = true;
        ASSERT_TRUE(startStandIns(options));
        registerAppScreens();
        Animation::setEnabled(false);
        Clock::setManual(1'000'000);
    }
    void TearDown() override
    {
        // The screenshot is taken before the window is destroyed and is named after the failing
        // test.
        if (HasFailure() && m_window)
            testsupport::saveFailureScreenshot(QString::fromLatin1(
                testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Destroys the window and drains its deferred events before restoring the 375 × 667
        // default and the real clock, so the next test starts clean.
        m_window.reset();
        TestDriver::processEvents();
        Window::setDefaultSize(QSize(375, 667));
        Clock::reset();
    }

    // The old window is destroyed first, and the default size is set before show(), so the new
    // host is built at that size. Returns null if the root is not a navigation controller or the
    // top screen is not the home page.
    HomePageController* open(const QSize& size = QSize(375, 667))
    {
        m_window.reset();
        TestDriver::processEvents();
        Window::setDefaultSize(size);
        m_window = FixedHomeHost::show();
        m_nav = qobject_cast<NavigationController*>(m_window->rootViewController());
        TestDriver::processEvents();
        return m_nav ? qobject_cast<HomePageController*>(m_nav->topViewController()) : nullptr;
    }
    ViewController* top() const { return m_nav->topViewController(); }
    // Escape pops the top screen, the same as the back button does.
    void back()
    {
        ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Escape));
        TestDriver::processEvents();
    }
    // Tab until the focus is on `target` (at most once round the screen).
    bool tabTo(QWidget* target)
    {
        // Stops after 40 presses whether or not the target was reached; the return value says
        // whether focus landed on it.
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
            TestDriver::pressKey(Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }
    // The cell of item `item` in section 0, or null if it is not a LifeCell or has not been
    // created.
    LifeCell* cell(ModuleGridViewController* grid, int item)
    {
        return qobject_cast<LifeCell*>(grid->collectionView()->cellForItemAtIndexPath(IndexPath(0, item)));
    }

    // The fixture owns the window; m_nav is a QPointer so it turns null once the window deletes
    // its navigation controller.
    std::unique_ptr<Window> m_window;
    QPointer<NavigationController> m_nav;
};

// One rectangle per tile; the class tile is spelled klass because class is a keyword.
struct Frames {
    QRectF work, life, community, klass, study, fw, request;
};

// The tiles as drawn for a screen of width w below a banner of height b.
Frames tileFrames(double w, double b)
{
    // Every length is the 375-wide design value scaled by w / 375: the gap g is 8.5 at 375 and
    // about 7.25 at 320. Tiles start one gap below the banner of height b.
    const double g = w * 8.5 / 375;
    Frames f;
    f.work = QRectF(g, b + g, w * 200 / 375, w * 125 / 375);
    // Life runs from one gap right of work to one gap short of the right edge. At 375 that is 217
    // to 366, a width of 149.5.
    f.life = QRectF(f.work.right() + g, b + g, 0, w * 125 / 375);
    f.life.setRight(w - g);
    f.community = QRectF(g, f.work.bottom() + g, w * 145 / 375, w * 152.5 / 375);
    // Class sits to the right of community, one gap below life, and stretches to the right margin.
    f.klass = QRectF(f.community.right() + g, f.life.bottom() + g, 0, w * 72.5 / 375);
    f.klass.setRight(w - g);
    // Study shares class's column and ends level with community's bottom. At 375 that is 338 to
    // 409.5, a height of 71.5.
    f.study = QRectF(f.klass.left(), f.klass.bottom() + g, f.klass.width(), 0);
    f.study.setBottom(f.community.bottom());
    // The last row repeats the work/life split one gap below community.
    f.fw = QRectF(g, f.community.bottom() + g, w * 200 / 375, w * 125 / 375);
    f.request = QRectF(f.fw.right() + g, f.fw.top(), 0, f.fw.height());
    f.request.setRight(w - g);
    return f;
}

// Compares each field within 1e-3 so fractional scaled layouts still match; the name labels any
// failure.
void expectFrame(const QRectF& actual, const QRectF& expected, const char* name)
{
    SCOPED_TRACE(name);
    EXPECT_NEAR(actual.x(), expected.x(), 1e-3);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-3);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-3);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-3);
}

} // namespace

TEST_F(FixedHomeTest, TilesFollowTheScreenWidth)
{
    // At 375 the drawn sizes themselves: 200 × 125, 145 × 152.5, 72.5, gaps of 8.5.
    const Frames at375 = tileFrames(375, 115);
    EXPECT_EQ(at375.work, QRectF(8.5, 123.5, 200, 125));
    EXPECT_EQ(at375.life, QRectF(217, 123.5, 149.5, 125));
    EXPECT_EQ(at375.community, QRectF(8.5, 257, 145, 152.5));
    EXPECT_EQ(at375.klass, QRectF(162, 257, 204.5, 72.5));
    EXPECT_EQ(at375.study, QRectF(162, 338, 204.5, 71.5));
    EXPECT_EQ(at375.fw, QRectF(8.5, 418, 200, 125));
    EXPECT_EQ(at375.request, QRectF(217, 418, 149.5, 125));

    for (const QSize size : {QSize(320, 568), QSize(375, 667), QSize(414, 736)}) {
        SCOPED_TRACE(size.width());
        HomePageController* home = open(size);
        ASSERT_TRUE(home);
        EXPECT_EQ(home->title(), "校园");
        const double w = size.width();
        // The banner height is 98.13333/320 of the width, computed in float: about 115 at 375,
        // 98.13 at 320 and 126.96 at 414.
        const double bannerHeight = double(98.13333f / 320.0f * float(w));
        // The banner's view is placed on whole points, so it has the rounded height.
        EXPECT_EQ(home->homeScroll()->view()->height(), qRound(bannerHeight));
        const Frames f = tileFrames(w, bannerHeight);
        const std::pair<Button*, QRectF> tiles[] = {
            {home->workBtn(), f.work}, {home->lifeBtn(), f.life}, {home->communityBtn(), f.community},
            {home->classBtn(), f.klass}, {home->studyBtn(), f.study}, {home->fwBtn(), f.fw},
            {home->requsetBtn(), f.request}};
        // tileFrame must equal the computed rectangle. The placed widget may differ by rounding,
        // up to half a point in position and under one point in size.
        for (const auto& [tile, frame] : tiles) {
            expectFrame(home->tileFrame(tile), frame, qPrintable(tile->accessibleName()));
            // On screen, on whole points, where the frame is.
            const QRect placed(tile->mapTo(home->view(), QPoint(0, 0)), tile->size());
            EXPECT_LE(std::abs(placed.left() - frame.left()), 0.5);
            EXPECT_LE(std::abs(placed.top() - frame.top()), 0.5);
            EXPECT_LT(std::abs(placed.width() - frame.width()), 1.0);
            EXPECT_LT(std::abs(placed.height() - frame.height()), 1.0);
            EXPECT_TRUE(tile->isVisible());
        }
        // The scrolling content is 1.4706666 × w tall, which at 375 is 551.5: fw's bottom at 543
        // plus one gap of 8.5.
        EXPECT_NEAR(home->viewScroll()->contentSize().height(), 1.4706666 * w, 1e-6);
        EXPECT_EQ(home->viewScroll()->geometry(), home->view()->rect());
        // Everything stands in the content: the last tiles end where it does.
        EXPECT_NEAR(f.fw.bottom() + w * 8.5 / 375, 1.4706666 * w, 0.01);
    }
    // open() with no argument reopens at the 375 × 667 default.
    EXPECT_NEAR(open()->viewScroll()->contentSize().height(), 551.5, 0.01);
}

// The banner turns by itself through the three bundled pictures; a tap on it
// opens nothing.
TEST_F(FixedHomeTest, BannerTurnsByItselfAndTapsDoNothing)
{
    HomePageController* home = open();
    ASSERT_TRUE(home);
    KXADBanner* banner = home->homeScroll();
    // The banner lists exactly the three bundled pictures, in this order.
    EXPECT_EQ(banner->adList(), QVariantList({"ban1.jpg", "ban2.jpg", "ban3.jpg"}));
    for (QWidget* page : banner->cycleScrollView()->curViews()) {
        auto* picture = page->findChild<ImageView*>();
        ASSERT_TRUE(picture);
        EXPECT_FALSE(picture->image().isNull());
        // Each page's picture is 115 tall, the banner height at width 375.
        EXPECT_EQ(picture->height(), 115);
    }
    // After 3.5 s of manual time the banner has moved on by one page.
    testsupport::advanceClock(3.5);
    EXPECT_EQ(banner->cycleScrollView()->currentPage(), 1);
    // Tapping the banner pushes nothing, so the home stays on top.
    ASSERT_TRUE(TestDriver::tap(banner->view()));
    EXPECT_EQ(top(), home);
}

// Each module tile opens its grid from the bundled "Data", by mouse and by
// keyboard; the tiles are named for a screen reader.
TEST_F(FixedHomeTest, TilesOpenTheirModulesByMouseAndKeyboard)
{
    HomePageController* home = open();
    ASSERT_TRUE(home);
    const QVariantMap data = home->dataDic();
    // The bundled data has six modules; the life tile is not among them and is tested separately.
    ASSERT_EQ(data.size(), 6);
    // Each entry holds a tile, the grid title it should open, and its key in the data.
    const std::tuple<Button*, QString, QString> modules[] = {
        {home->workBtn(), "舟工作", "work"}, {home->communityBtn(), "舟社区", "shequ"},
        {home->studyBtn(), "舟学习", "study"}, {home->requsetBtn(), "舟申请", "request"},
        {home->classBtn(), "舟班级", "class"}, {home->fwBtn(), "舟服务", "fw"}};
    for (const auto& [tile, name, key] : modules) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(tile->accessibleName(), name);
        ASSERT_TRUE(TestDriver::tap(tile));
        auto* grid = qobject_cast<HomeCollectionView*>(top());
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->title(), name);
        const QVariantMap module = data.value(key).toMap();
        // A module's map holds its lists under the key plus "Text" and "Image", e.g. "workText"
        // and "workImage"; the grid must show them unchanged.
        EXPECT_EQ(grid->textArr(), module.value(key + "Text").toStringList());
        EXPECT_EQ(grid->imageArr(), module.value(key + "Image").toStringList());
        // There is one action per item, so every item has something to open.
        EXPECT_EQ(grid->actionUrlEntry().size(), grid->textArr().size());
        for (int i = 0; i < grid->textArr().size(); ++i) {
            LifeCell* item = cell(grid, i);
            ASSERT_TRUE(item);
            EXPECT_EQ(item->lifeLab()->text(), grid->textArr()[i]);
            EXPECT_EQ(item->accessibleName(), grid->textArr()[i]);
            EXPECT_FALSE(item->lifeBtn()->image().isNull()) << grid->imageArr()[i].toStdString();
        }
        back();
        ASSERT_EQ(top(), home);
    }

    // The keyboard route: Tab to the class tile, then Space opens it like a tap.
    ASSERT_TRUE(tabTo(home->classBtn()));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Space));
    auto* grid = qobject_cast<HomeCollectionView*>(top());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->title(), "舟班级");
}

// A screen reader finds every tile and service by its visible text and
// presses it as a tap would.
TEST_F(FixedHomeTest, ScreenReaderNamesAndPressesTilesAndServices)
{
    HomePageController* home = open();
    ASSERT_TRUE(home);
    // Maps every visible accessible object of the given role by its name; if two share a name, the
    // later one replaces the earlier.
    auto shown = [&](QAccessible::Role role) {
        QHash<QString, QAccessibleInterface*> byName;
        for (QAccessibleInterface* i : testsupport::accessibleTree(m_window.get()))
            if (!i->state().invisible && i->role() == role)
                byName.insert(i->text(QAccessible::Name), i);
        return byName;
    };
    const auto buttons = shown(QAccessible::Button);
    for (const char* name : {"舟生活", "舟工作", "舟社区", "舟学习", "舟申请", "舟班级", "舟服务"})
        EXPECT_TRUE(buttons.contains(QString::fromUtf8(name))) << name;
    // No visible button is left without a name.
    EXPECT_FALSE(buttons.contains(QString()));
    QAccessibleInterface* fw = buttons.value("舟服务");
    ASSERT_TRUE(fw && fw->actionInterface());
    // The screen reader's press action opens the grid just as a tap would.
    fw->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    TestDriver::processEvents();
    auto* grid = qobject_cast<HomeCollectionView*>(top());
    ASSERT_TRUE(grid);

    const auto items = shown(QAccessible::ListItem);
    const QStringList services = grid->textArr();
    // The visible list items are exactly the grid's service names, no more and no fewer.
    EXPECT_EQ(QSet<QString>(items.keyBegin(), items.keyEnd()), QSet<QString>(services.begin(), services.end()));
    // This service's action is a bundled page, so it opens as a local file.
    QAccessibleInterface* handbook = items.value("迎新服务");
    ASSERT_TRUE(handbook && handbook->actionInterface());
    handbook->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    TestDriver::processEvents();
    auto* web = qobject_cast<KXWebJsbridgeQzWebViewController*>(top());
    ASSERT_TRUE(web);
    EXPECT_TRUE(web->url().isLocalFile());
}

// What a service opens: web addresses as they stand (http and https), the
// own host with the bridge answering, a bundled page as a file without it;
// a missing file and an empty address open nothing.
TEST_F(FixedHomeTest, ModuleItemsOpenTheirAddresses)
{
    ASSERT_TRUE(open());
    // The same foreign page with its scheme switched to https.
    const QString foreignHttps = QString(m_servers.foreignBaseUrl()).replace("http:", "https:") + "/campuslife/bus.html";
    const QString handbook = QFileInfo(Bundle::resourcesDir() + "/web/handbook.html").absoluteFilePath();
    // What a tap should produce: nothing, a web page, or a web page whose bridge answers.
    enum Opens { Nothing, Page, Bridge };
    struct Case {
        const char* name;
        QVariantMap action;
        QUrl url;
        Opens opens;
    };
    const QList<Case> cases = {
        {"http", {{"actionUrl", m_servers.foreignBaseUrl() + "/campuslife/bus.html"}},
         QUrl(m_servers.foreignBaseUrl() + "/campuslife/bus.html"), Page},
        {"https", {{"actionUrl", foreignHttps}}, QUrl(foreignHttps), Page},
        {"own host", {{"actionUrl", m_servers.campusBaseUrl() + "/campuslife/bridge.html"}},
         QUrl(m_servers.campusBaseUrl() + "/campuslife/bridge.html"), Bridge},
        {"bundled page", {{"actionUrl", "handbook.html"}, {"inDirectory", "web"}}, QUrl::fromLocalFile(handbook), Page},
        {"missing file", {{"actionUrl", "xuanke.html"}, {"inDirectory", "web"}}, QUrl(), Nothing},
        {"outside the bundle", {{"actionUrl", "handbook.html"}, {"inDirectory", "../resources/web"}}, QUrl(), Nothing},
        {"empty", {{"actionUrl", ""}}, QUrl(), Nothing},
    };
    // A grid built by hand with one item per case, titled with the case name, all using the same
    // picture, and carrying that case's action; it is then pushed onto the navigation stack.
    auto* grid = new HomeCollectionView;
    grid->setTitleString("舟测试");
    QStringList titles;
    QVariantList actions;
    for (const Case& c : cases) {
        titles << QString::fromLatin1(c.name);
        actions << c.action;
    }
    grid->setImageArr(QStringList(titles.size(), "zc.png"));
    grid->setTextArr(titles);
    grid->setActionUrlEntry(actions);
    m_nav->pushViewController(grid, false);
    TestDriver::processEvents();

    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Clears recorded requests so each case starts fresh.
        m_servers.clearRequests();
        ASSERT_TRUE(TestDriver::tap(cell(grid, i)));
        // For these cases the tap pushes nothing and the grid stays on top.
        if (c.opens == Nothing) {
            EXPECT_EQ(top(), grid);
            continue;
        }
        auto* web = qobject_cast<KXWebJsbridgeQzWebViewController*>(top());
        ASSERT_TRUE(web);
        EXPECT_EQ(web->url(), c.url);
        // On the app's own host the bridge must accept the page. A bundled file must load, shown
        // by its title, and the bridge must refuse it. The http and https cases only check the
        // address.
        if (c.opens == Bridge) {
            EXPECT_TRUE(testsupport::waitUntil([&] { return web->bridge() && web->bridge()->isPageAllowed(); }, 15000));
        } else if (c.url.isLocalFile()) {
            EXPECT_TRUE(testsupport::waitUntil([&] { return web->title() == "新生手册"; }, 15000));
            EXPECT_FALSE(web->bridge() && web->bridge()->isPageAllowed());
        }
        back();
        ASSERT_EQ(top(), grid);
    }

    // By keyboard: Tab reaches an item, Space opens it.
    ASSERT_TRUE(tabTo(cell(grid, 3)));
    // Item 3 is the bundled-page case, so Space opens the handbook file.
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Space));
    auto* web = qobject_cast<KXWebJsbridgeQzWebViewController*>(top());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url(), QUrl::fromLocalFile(handbook));
}

// The life tile opens the conversation as plain creation makes it: no
// sender. The stand-in refuses the empty group; nothing breaks and no
// conversation file is written for the empty id.
TEST_F(FixedHomeTest, LifeTileOpensTheConversationWithoutASender)
{
    // The life tile's conversation needs a logged-in student; its notice uid names the
    // conversation cache file checked below.
    ASSERT_TRUE(loginDemoStudent());
    HomePageController* home = open();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->lifeBtn()->accessibleName(), "舟生活");
    ASSERT_TRUE(tabTo(home->lifeBtn()));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Space));
    auto* conversation = qobject_cast<QMDemoParloMessageTableViewController*>(top());
    ASSERT_TRUE(conversation);
    // The conversation has an empty sender id.
    EXPECT_EQ(conversation->fromId(), "");
    // Waits until the conversation has asked for its notices.
    ASSERT_TRUE(testsupport::waitUntil([&] { return requestCount("/notice/list") > 0; }, 8000));
    // Manual time and 300 ms of real event processing give the refused reply and any timers a
    // chance to run.
    testsupport::advanceClock(0.5);
    testsupport::processEventsFor(300);
    testsupport::advanceClock(3);
    const QString uid = UserInfoManager::sharedInstance().user()->notice_uid;
    // No conversation cache file was written for this student's uid.
    EXPECT_FALSE(QFile::exists(KXDataCacheManager::pathForUserId(uid, "chatview_object_")));
    back();
    EXPECT_EQ(top(), home);
}

// The grids: items of 0.18 W by 0.2733 W (67.5 × 102.5 at 375) inside insets
// of 0.1 W at the sides, 20 apart; the title reaches 20 past the picture on
// both sides. Every picture they name ships with the app.
TEST_F(FixedHomeTest, GridsPlaceTheirItemsAndShipTheirPictures)
{
    ASSERT_TRUE(open());
    auto* work = new WorkViewController;
    m_nav->pushViewController(work, false);
    TestDriver::processEvents();
    EXPECT_EQ(work->title(), "舟工作");
    CollectionView* cv = work->workCollection();
    // 0.18 × 375 = 67.5 wide and 0.2733 × 375 ≈ 102.5 tall; 37.5 is the side inset, 0.1 × 375.
    const QRectF first = cv->layoutAttributesForItemAtIndexPath(IndexPath(0, 0)).frame;
    const QRectF second = cv->layoutAttributesForItemAtIndexPath(IndexPath(0, 1)).frame;
    EXPECT_EQ(first.size(), QSizeF(67.5, 102.5));
    EXPECT_EQ(first.topLeft(), QPointF(37.5, 20));   // header 10, inset 10
    EXPECT_GE(second.left() - first.right(), 20);
    // Counts the items that share the first item's top, which is the number of items per row.
    int perRow = 1;
    while (cv->layoutAttributesForItemAtIndexPath(IndexPath(0, perRow)).frame.top() == first.top())
        ++perRow;
    const QRectF below = cv->layoutAttributesForItemAtIndexPath(IndexPath(0, perRow)).frame;
    // The next row starts exactly 20 below the first.
    EXPECT_EQ(below.top() - first.bottom(), 20);
    // The last item in the row stays inside the right inset.
    EXPECT_LE(cv->layoutAttributesForItemAtIndexPath(IndexPath(0, perRow - 1)).frame.right(), 375 - 37.5);

    LifeCell* item = cell(work, 0);
    ASSERT_TRUE(item);
    // The picture button is placed on whole points: 68 × 68.
    EXPECT_EQ(item->lifeBtn()->geometry(), QRect(0, 0, 68, 68));
    // The cell itself sits on whole points.
    EXPECT_EQ(item->lifeLabFrame(), QRectF(-20, 67.5, 107.5, item->height() - 67.5));
    EXPECT_EQ(item->lifeLab()->text(), "综合测评");
    EXPECT_TRUE(item->lifeLab()->isVisible());
    // A tap on a fixed grid's item opens nothing.
    ASSERT_TRUE(TestDriver::tap(item));
    EXPECT_EQ(top(), work);

    // Factories for all seven grid screens; each is created only to read its lists.
    const std::function<ModuleGridViewController*()> screens[] = {
        [] { return new WorkViewController; }, [] { return new CommunityViewController; },
        [] { return new StudyViewController; }, [] { return new RequestViewController; },
        [] { return new ClassViewController; }, [] { return new FwViewController; },
        [] { return new LifeViewController; }};
    for (const auto& make : screens) {
        // The screen is never pushed, so unique_ptr owns and deletes it.
        std::unique_ptr<ModuleGridViewController> screen(make());
        // Each title has a picture name, and each of those pictures must be found in the image
        // cache.
        EXPECT_EQ(screen->pictureNames().size(), screen->titles().size());
        for (const QString& name : screen->pictureNames())
            EXPECT_FALSE(imageCacheWithName(name).isNull()) << name.toStdString();
    }
    // The home's own pictures, for the seven tiles and the banner, must also be bundled.
    for (const char* name : {"ke_sh.png", "ke_gz.png", "ke_shequ.png", "ke_xx.png", "ke_sq.png", "ke_bj.png",
                             "ke_fw.png", "ban1.jpg", "ban2.jpg", "ban3.jpg", "ad_banner_test"})
        EXPECT_FALSE(Image::named(QString::fromLatin1(name)).isNull()) << name;
}
