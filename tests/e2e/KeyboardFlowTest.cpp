#include "AppFixture.h"

#include "account/NewMeViewController.h"
#include "account/SettingsViewController.h"
#include "campus/BWCycleScrollView.h"
#include "campus/KXADBanner.h"
#include "campus/KXCollectionViewController.h"
#include "core/MainViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/scrolling/CollectionView.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <functional>
#include <gtest/gtest.h>

using platform::TestDriver;

namespace {

// Tab until `reached` holds, at most a screenful of controls.
bool tabUntil(QWidget* window, const std::function<bool()>& reached)
{
    for (int i = 0; i < 30 && !reached(); ++i)
        TestDriver::pressKey(Qt::Key_Tab, Qt::NoModifier, window);
    return reached();
}

// The demo student logged in, the tab shell up, its campus tab chosen.
MainViewController* openCampusTab(AppFixture& f)
{
    MainViewController* shell = f.launchLoggedIn();
    if (!shell)
        return nullptr;
    shell->tabBar()->activateItem(1);
    f.advance(1.0);
    return shell;
}

}

// A student with the keyboard alone: logs in (types, Return), opens the
// notices and the me tab with Tab and Space, opens settings from the list
// and leaves it with Esc.
TEST(KeyboardFlow, LogInOpenTabsAndLeaveSettingsByKeyboardAlone)
{
    AppFixture f;
    const LoginScreenViews login = f.openLoginScreen();
    ASSERT_TRUE(login.found());
    QWidget* window = f.window();
    const QDir shots(AppFixture::shotsDir());
    EXPECT_FALSE(login.button->isEnabled());
    TestDriver::render(window, shots.filePath(QStringLiteral("login-disabled.png")));
    ASSERT_TRUE(tabUntil(window, [&] { return login.user->hasFocus(); }));
    TestDriver::typeText(standin::StandInServers::demoLoginName(), window);
    ASSERT_TRUE(tabUntil(window, [&] { return login.pass->hasFocus(); }));
    TestDriver::typeText(standin::StandInServers::demoPassword(), window);
    EXPECT_TRUE(login.button->isEnabled());
    TestDriver::render(window, shots.filePath(QStringLiteral("login-enabled.png")));
    TestDriver::pressKey(Qt::Key_Return, Qt::NoModifier, window);
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.rootScreenClass() == QLatin1String("MainViewController"); }, 8000));
    auto* shell = qobject_cast<MainViewController*>(f.rootScreen());
    ASSERT_TRUE(shell);
    f.advance(1.0);

    // The tab bar: Tab reaches it and goes from item to item; Space chooses.
    platform::TabBar* bar = shell->tabBar();
    ASSERT_TRUE(tabUntil(window, [&] { return bar->hasFocus(); }));
    TestDriver::pressKey(Qt::Key_Space, Qt::NoModifier, window);
    EXPECT_EQ(shell->selectedIndex(), 0) << "the notices";
    for (int i = 0; i < 3; ++i)
        TestDriver::pressKey(Qt::Key_Tab, Qt::NoModifier, window);
    ASSERT_TRUE(bar->hasFocus());
    TestDriver::pressKey(Qt::Key_Space, Qt::NoModifier, window);
    ASSERT_EQ(shell->selectedIndex(), 3) << "the me tab";
    auto* me = qobject_cast<NewMeViewController*>(shell->viewControllers().value(3));
    ASSERT_TRUE(me);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !me->isLoading(); }, 8000));
    f.advance(1.0);

    // The me tab's list: Tab reaches it, the arrows go to "设置", Return opens it.
    platform::TableView* list = me->tableView();
    ASSERT_TRUE(tabUntil(window, [&] { return list->hasFocus(); }));
    const auto onSettings = [&] {
        platform::TableViewCell* cell = list->cellForRowAtIndexPath(list->keyboardRow());
        return cell && TestDriver::findByText(QStringLiteral("设置"), cell);
    };
    for (int i = 0; i < 12 && !onSettings(); ++i)
        TestDriver::pressKey(Qt::Key_Down, Qt::NoModifier, window);
    ASSERT_TRUE(onSettings());
    TestDriver::pressKey(Qt::Key_Return, Qt::NoModifier, window);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return qobject_cast<SettingsViewController*>(f.rootNavigation()->topViewController()) != nullptr; }));
    f.advance(1.0);
    TestDriver::pressKey(Qt::Key_Escape, Qt::NoModifier, window);
    f.advance(1.0);
    EXPECT_EQ(f.rootNavigation()->topViewController(), shell) << "Esc went back";
    EXPECT_TRUE(list->hasFocus()) << "the list has the focus again";
}

// The bridge page's "cli_jump 1" button, reached with Tab and pressed with
// Return, pushes the timetable. The page is covered then, so its button no
// longer has the keyboard: the next Return or Space stacks nothing.
TEST(KeyboardFlow, ReturnOnTheBridgePageThenAPushStacksNothing)
{
    AppFixture f;
    MainViewController* shell = openCampusTab(f);
    ASSERT_TRUE(shell);
    QWidget* window = f.window();
    platform::ViewController* page = f.openBridgePage();
    ASSERT_TRUE(page);
    platform::NavigationController* nav = f.rootNavigation();
    // Tab past the page's three links and four buttons to "cli_jump 1".
    ASSERT_TRUE(f.pressPageControlByKeys(page, 8));
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav->viewControllers().size() == 3; }, 8000));
    platform::ViewController* timetable = nav->topViewController();
    EXPECT_EQ(timetable->className(), "CurriculumViewController");
    // The covered page gave up the keyboard: its button is not pressed again.
    QWidget* focus = QApplication::focusWidget();
    EXPECT_FALSE(focus && page->view()->isAncestorOf(focus));

    // At once, while the page still slides away, and once the timetable is in place.
    TestDriver::pressKey(Qt::Key_Return, Qt::NoModifier, window);
    TestDriver::pressKey(Qt::Key_Space, Qt::NoModifier, window);
    testsupport::processEventsFor(1000);
    f.advance(1.0);
    TestDriver::pressKey(Qt::Key_Return, Qt::NoModifier, window);
    TestDriver::pressKey(Qt::Key_Space, Qt::NoModifier, window);
    testsupport::processEventsFor(1000);
    f.advance(1.0);
    EXPECT_EQ(nav->viewControllers().size(), 3) << "nothing stacked";
    EXPECT_EQ(nav->topViewController(), timetable);
}

// The campus home's banner by keyboard: Tab reaches it, Return opens the
// picture's page, Esc comes back, and the banner has the keyboard again.
TEST(KeyboardFlow, BannerOpensItsPageByKeyboardAndGetsTheKeyboardBack)
{
    AppFixture f;
    MainViewController* shell = openCampusTab(f);
    ASSERT_TRUE(shell);
    QWidget* window = f.window();
    auto* home = qobject_cast<KXCollectionViewController*>(shell->viewControllers().value(1));
    ASSERT_TRUE(home);
    BWCycleScrollView* banner = home->adBanner()->cycleScrollView();
    ASSERT_TRUE(testsupport::waitUntil([&] { return banner->totalPages() == 3; }, 8000));
    ASSERT_TRUE(tabUntil(window, [&] { return banner->hasFocus(); }));
    while (banner->currentPage() != 0)
        TestDriver::pressKey(Qt::Key_Right, Qt::NoModifier, window);
    TestDriver::pressKey(Qt::Key_Return, Qt::NoModifier, window);
    platform::NavigationController* nav = f.rootNavigation();
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav->viewControllers().size() == 2; }, 8000));
    platform::ViewController* page = nav->topViewController();
    ASSERT_EQ(page->className(), "KXWebJsbridgeQzWebViewController");
    ASSERT_TRUE(TestDriver::waitUntil([&] { return page->title() == QStringLiteral("校园新闻"); }, 30000));
    f.advance(4.0);   // the banner turns underneath
    testsupport::processEventsFor(300);
    TestDriver::pressKey(Qt::Key_Escape, Qt::NoModifier, window);
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav->viewControllers().size() == 1; }, 8000));
    f.advance(1.0);
    testsupport::processEventsFor(300);
    EXPECT_TRUE(banner->hasFocus()) << QApplication::focusWidget();
}

// From the campus tab by Tab and Return alone: Tab walks the banner and the
// grid's items to the shortcut "课表查询", Return opens the timetable.
TEST(KeyboardFlow, TimetableFromTheCampusTabByTabAndReturnAlone)
{
    AppFixture f;
    MainViewController* shell = openCampusTab(f);
    ASSERT_TRUE(shell);
    QWidget* window = f.window();
    auto* home = qobject_cast<KXCollectionViewController*>(shell->viewControllers().value(1));
    ASSERT_TRUE(home);
    ASSERT_TRUE(testsupport::waitUntil([&] { return home->deck().size() == 3; }, 8000));
    platform::CollectionView* grid = home->collectionView();
    const auto onTimetable = [&] {
        const platform::IndexPath at = grid->keyboardItem();
        return grid->hasFocus()
            && home->deck().value(at.section).value(at.row).toMap().value("Name").toString() == QStringLiteral("课表查询");
    };
    for (int i = 0; i < 60 && !onTimetable(); ++i)
        TestDriver::pressKey(Qt::Key_Tab, Qt::NoModifier, window);
    ASSERT_TRUE(onTimetable());
    TestDriver::render(window, QDir(AppFixture::shotsDir()).filePath(QStringLiteral("campus-keyboard-on-timetable.png")));
    TestDriver::pressKey(Qt::Key_Return, Qt::NoModifier, window);
    platform::NavigationController* nav = f.rootNavigation();
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav->viewControllers().size() == 2; }, 8000));
    EXPECT_EQ(nav->topViewController()->className(), "CurriculumViewController");
}

// A button in a list, or over it, takes its own Return as it takes Space,
// wherever the list's keys were before: "搜索" over the notices opens the
// search, not the conversation the list was on; "头像" in the me tab's
// first row opens its sheet, not the row below.
TEST(KeyboardFlow, ReturnOnAButtonInAListPressesThatButton)
{
    struct Case {
        const char* tab;
        int index;
        QString button;   // accessible or object name
        std::function<bool(AppFixture&)> opened;
    };
    const Case cases[] = {
        {"通知", 0, QStringLiteral("searchBtn"),
         [](AppFixture& f) {
             auto* nav = qobject_cast<platform::NavigationController*>(f.window()->rootViewController()->topmostPresented());
             return nav && nav->topViewController()->className() == QLatin1String("KXSearchViewController");
         }},
        {"我", 3, QStringLiteral("头像"),
         [](AppFixture& f) {
             QWidget* item = TestDriver::findByText(QStringLiteral("从相册获取"), f.window());
             return item && item->isVisible();
         }},
    };
    AppFixture f;
    MainViewController* shell = f.launchLoggedIn();
    ASSERT_TRUE(shell);
    QWidget* window = f.window();
    platform::TabBar* bar = shell->tabBar();
    for (const Case& c : cases) {
        const QPoint onItem((2 * c.index + 1) * bar->width() / 8, bar->height() / 2);
        ASSERT_TRUE(TestDriver::tapAt(window, bar->mapTo(window, onItem))) << c.tab;
        f.advance(1.0);
        platform::ViewController* screen = shell->viewControllers().value(c.index);
        ASSERT_TRUE(screen) << c.tab;
        auto* list = TestDriver::find<platform::TableView>(screen->view());
        ASSERT_TRUE(list) << c.tab;
        const auto rows = [list] {
            int n = 0;
            for (int section = 0; section < list->numberOfSections(); ++section)
                n += list->numberOfRowsInSection(section);
            return n;
        };
        ASSERT_TRUE(testsupport::waitUntil([&] { return rows() > 1; }, 8000)) << c.tab;
        f.advance(1.0);
        QWidget* button = TestDriver::findByName(c.button, screen->view());
        ASSERT_TRUE(button) << c.tab;

        // The list's keys on a row, then Tab on to the button.
        ASSERT_TRUE(tabUntil(window, [&] { return list->hasFocus(); })) << c.tab;
        TestDriver::pressKey(Qt::Key_Down, Qt::NoModifier, window);
        ASSERT_TRUE(tabUntil(window, [&] { return button->hasFocus(); })) << c.tab;
        TestDriver::pressKey(Qt::Key_Return, Qt::NoModifier, window);
        f.advance(1.0);
        EXPECT_TRUE(c.opened(f)) << c.tab;
        EXPECT_EQ(f.rootNavigation()->viewControllers().size(), 1) << c.tab << ": no row opened";
        // Esc closes what the button opened.
        TestDriver::pressKey(Qt::Key_Escape, Qt::NoModifier, window);
        f.advance(1.0);
        ASSERT_FALSE(c.opened(f)) << c.tab;
    }
}

// As a screen comes or goes, the keys land on a control of what is in
// front, never on nothing and never on a control behind it: on 手机验证's own
// controls when it is presented after a login, on "意见反馈" in the me tab
// after that screen's "返回" was pressed by key. Each case in an app of its
// own.
struct KeysLandCase {
    const char* name;
    // Drives the app; returns what the keys must be on (or in), or none.
    std::function<QWidget*(AppFixture&)> act;
    bool inside;   // anywhere inside what `act` returned, else on it
};

void PrintTo(const KeysLandCase& c, std::ostream* os) { *os << c.name; }

class KeysLand : public testing::TestWithParam<KeysLandCase> {};

TEST_P(KeysLand, OnAControlOfWhatIsInFront)
{
    AppFixture f;
    QWidget* expected = GetParam().act(f);
    ASSERT_TRUE(expected);
    QWidget* focus = QApplication::focusWidget();
    const bool landed = focus && (GetParam().inside ? focus->isVisible() && expected->isAncestorOf(focus) : focus == expected);
    EXPECT_TRUE(landed) << (focus ? focus->metaObject()->className() : "nothing") << " "
                        << (focus ? focus->accessibleName().toStdString() : "");
}

INSTANTIATE_TEST_SUITE_P(
    KeyboardFlow, KeysLand,
    testing::Values(
        KeysLandCase{"PhoneVerificationAfterALogin",
         [](AppFixture& f) -> QWidget* {
             f.launch();
             f.advance(4.0);
             const LoginScreenViews login = f.loginScreenViews();
             if (!login.found())
                 return nullptr;
             TestDriver::type(login.user, QStringLiteral("20260002"));
             TestDriver::type(login.pass, QStringLiteral("campus456"));
             TestDriver::tap(login.button);
             platform::NavigationController* shellNav = nullptr;
             if (!testsupport::waitUntil([&] {
                     shellNav = f.rootNavigation();
                     return f.rootScreenClass() == "MainViewController" && shellNav->presentedViewController();
                 }, 8000))
                 return nullptr;
             f.advance(1.0);
             return shellNav->presentedViewController()->view();
         },
         true},
        KeysLandCase{"FeedbackRowAfterItsBackItem",
         [](AppFixture& f) -> QWidget* {
             MainViewController* shell = f.launchLoggedIn();
             if (!shell)
                 return nullptr;
             QWidget* window = f.window();
             shell->tabBar()->activateItem(3);
             auto* me = qobject_cast<NewMeViewController*>(shell->viewControllers().value(3));
             if (!me || !testsupport::waitUntil([&] { return !me->isLoading(); }, 8000))
                 return nullptr;
             f.advance(1.0);
             platform::TableView* list = me->tableView();
             const auto onFeedback = [&] {
                 platform::TableViewCell* row = list->cellForRowAtIndexPath(list->keyboardRow());
                 return list->hasFocus() && row && TestDriver::findByText(QStringLiteral("意见反馈"), row);
             };
             if (!tabUntil(window, [&] { return list->hasFocus(); }))
                 return nullptr;
             for (int i = 0; i < 12 && !onFeedback(); ++i)
                 TestDriver::pressKey(Qt::Key_Down, Qt::NoModifier, window);
             platform::NavigationController* nav = f.rootNavigation();
             TestDriver::pressKey(Qt::Key_Return, Qt::NoModifier, window);
             if (!testsupport::waitUntil([&] { return nav->viewControllers().size() == 2; }, 8000))
                 return nullptr;
             f.advance(1.0);
             // Tab to the bar's "返回" and press it.
             QWidget* back = TestDriver::findByName(QStringLiteral("返回"), nav->navigationBar());
             if (!back || !tabUntil(window, [&] { return back->hasFocus(); }))
                 return nullptr;
             TestDriver::pressKey(Qt::Key_Space, Qt::NoModifier, window);
             if (!testsupport::waitUntil([&] { return nav->viewControllers().size() == 1; }, 8000))
                 return nullptr;
             f.advance(1.0);
             EXPECT_TRUE(onFeedback()) << "the keys are not on 意见反馈";
             return list;
         },
         false}),
    [](const testing::TestParamInfo<KeysLandCase>& info) { return std::string(info.param.name); });
