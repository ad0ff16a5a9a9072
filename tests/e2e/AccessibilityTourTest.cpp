#include "AppFixture.h"

#include "core/MainViewController.h"
#include "timetable/CurriculumTitleButton.h"
#include "timetable/CurriculumItemButton.h"
#include "timetable/CurriculumSettingViewController.h"
#include "timetable/CurriculumViewController.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QHash>
#include <functional>
#include <gtest/gtest.h>

using platform::TestDriver;

namespace {

bool acts(QAccessibleInterface* iface)
{
    switch (iface->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::EditableText:
    case QAccessible::PageTab:
    case QAccessible::Slider:
    case QAccessible::ListItem:
        return true;
    default:
        break;
    }
    QAccessibleActionInterface* actions = iface->actionInterface();
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// What a screen reader finds on screen that acts but has no name, or that
// looks like a control and cannot be pressed.
QStringList faults(QWidget* window)
{
    QStringList out;
    for (QAccessibleInterface* i : testsupport::accessibleTree(window)) {
        if (i->state().invisible || !acts(i))
            continue;
        const QString what = QStringLiteral("%1 \"%2\"").arg(
            i->object() ? i->object()->metaObject()->className() : "item", i->text(QAccessible::Name));
        if (i->text(QAccessible::Name).trimmed().isEmpty())
            out << QStringLiteral("unnamed ") + what;
        else if (i->text(QAccessible::Name) != i->text(QAccessible::Name).trimmed())
            out << QStringLiteral("padded ") + what;
        if ((i->role() == QAccessible::Button || i->role() == QAccessible::ListItem || i->role() == QAccessible::PageTab)
            && !(i->actionInterface() && !i->actionInterface()->actionNames().isEmpty()))
            out << QStringLiteral("no action ") + what;
    }
    return out;
}

// The banner picture on show, as a button named "横幅 N" that can be pressed.
bool hasBannerPicture(QWidget* window)
{
    for (QAccessibleInterface* i : testsupport::accessibleTree(window))
        if (i->role() == QAccessible::Button && !i->state().invisible
            && i->text(QAccessible::Name).startsWith(QStringLiteral("横幅 ")) && i->actionInterface()
            && i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
            return true;
    return false;
}

}

// Every screen a student reaches today, walked as a screen reader walks it:
// no control that acts is unnamed or cannot be pressed.
TEST(AccessibilityTour, EveryScreenNamesWhatActs)
{
    AppFixture f;
    ASSERT_TRUE(f.openLoginScreen().found());
    EXPECT_EQ(faults(f.window()), QStringList()) << "login";
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("忘记密码"), f.window()));
    f.advance(1.0);
    EXPECT_EQ(faults(f.window()), QStringList()) << "forgotten password";

    ASSERT_TRUE(f.loginThroughApi());
    f.restart();
    f.advance(4.0);
    auto* shell = qobject_cast<MainViewController*>(f.rootScreen());
    ASSERT_TRUE(shell);
    const QStringList tabs{QStringLiteral("通知"), QStringLiteral("校园"), QStringLiteral("发现"), QStringLiteral("我")};
    for (int i = 0; i < tabs.size(); ++i) {
        shell->tabBar()->activateItem(i);
        f.advance(1.0);
        testsupport::processEventsFor(300);
        f.advance(1.0);
        EXPECT_EQ(faults(f.window()), QStringList()) << tabs[i].toStdString();
        if (i == 1)
            EXPECT_TRUE(hasBannerPicture(f.window())) << "the campus home's banner picture is a named button";
    }

    // Pushed screens: settings from the me tab, the timetable, a notice conversation.
    struct Step {
        const char* name;
        std::function<bool()> open;
    };
    const Step steps[] = {
        {"settings", [&] { return TestDriver::tapText(QStringLiteral("设置"), f.window()); }},
        {"timetable",
         [&] {
             f.rootNavigation()->pushViewController(platform::ViewController::createByName("CurriculumViewController"), false);
             return true;
         }},
        {"week list",
         [&] {
             auto* timetable = qobject_cast<CurriculumViewController*>(
                 platform::ViewController::createByName("CurriculumViewController"));
             f.rootNavigation()->pushViewController(timetable, false);
             f.advance(1.0);
             return timetable && TestDriver::tap(timetable->titleBtn());
         }},
        {"notice search",
         [&] {
             shell->tabBar()->activateItem(0);
             f.advance(1.0);
             // Its title is spaced from its icon; a screen reader hears "搜索".
             return TestDriver::tapText(QStringLiteral(" 搜索"), f.window());
         }},
    };
    for (const Step& s : steps) {
        f.rootNavigation()->popToRootViewControllerAnimated(false);
        f.advance(1.0);
        ASSERT_TRUE(s.open()) << s.name;
        f.advance(1.0);
        testsupport::processEventsFor(300);
        f.advance(1.0);
        EXPECT_EQ(faults(f.window()), QStringList()) << s.name;
    }
}

// The campus home as a screen reader walks it: each menu item read once (as
// the item, not again as a label inside it), and Press on an item acts on
// that item whatever lies over it.
TEST(AccessibilityTour, CampusHomeReadsEachItemOnceAndPressesTheItemItself)
{
    AppFixture f;
    MainViewController* shell = f.launchLoggedIn();
    ASSERT_TRUE(shell);
    shell->tabBar()->activateItem(1);
    f.advance(1.0);
    testsupport::processEventsFor(300);
    f.advance(1.0);

    // The menus come from the server.
    ASSERT_TRUE(TestDriver::waitUntil([&] {
        f.advance(0.1);
        for (QAccessibleInterface* i : testsupport::accessibleTree(f.window()))
            if (!i->state().invisible && i->text(QAccessible::Name) == QStringLiteral("更多"))
                return true;
        return false;
    }, 8000));
    QHash<QString, int> heard;
    QAccessibleInterface* more = nullptr;
    for (QAccessibleInterface* i : testsupport::accessibleTree(f.window())) {
        if (i->state().invisible)
            continue;
        const QString name = i->text(QAccessible::Name);
        ++heard[name];
        if (i->role() == QAccessible::ListItem && name == QStringLiteral("更多"))
            more = i;
    }
    for (const QString& item : {QStringLiteral("课表查询"), QStringLiteral("校园卡")})
        EXPECT_EQ(heard.value(item), 1) << item.toStdString();
    // No text lies outside the window (a section header's title once kept a
    // new widget's 640 x 480).
    const QRect screen(f.window()->mapToGlobal(QPoint(0, 0)), f.window()->size());
    for (QAccessibleInterface* i : testsupport::accessibleTree(f.window()))
        if (!i->state().invisible && i->role() == QAccessible::StaticText)
            EXPECT_TRUE(screen.contains(i->rect())) << i->text(QAccessible::Name).toStdString() << " at "
                                                    << i->rect().x() << "," << i->rect().y() << " "
                                                    << i->rect().width() << "x" << i->rect().height();

    // Press on 更多 opens the menu editor, wherever its centre lies (under
    // the tab bar it would have opened a tab).
    ASSERT_TRUE(more);
    ASSERT_TRUE(more->actionInterface());
    more->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    f.advance(1.0);
    EXPECT_EQ(shell->selectedIndex(), 1);
    EXPECT_EQ(f.rootNavigation()->topViewController()->metaObject()->className(),
              QByteArray("KXCustomizeMenuCollectionViewController"));
}

namespace {

QWidget* widgetOf(QAccessibleInterface* iface)
{
    for (QAccessibleInterface* up = iface; up; up = up->parent())
        if (auto* widget = qobject_cast<QWidget*>(up->object()))
            return widget;
    return nullptr;
}

// A focus report as a screen reader hears it, "role name"; one made for a
// widget that does not hold the keys as it is told is marked.
QString focusReport(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    if (event->type() != QAccessible::Focus || !iface)
        return {};
    QWidget* keys = QApplication::focusWidget();
    QWidget* told = widgetOf(iface);
    const bool holdsKeys = keys && told && (told == keys || keys->isAncestorOf(told));
    return QStringLiteral("%1 %2%3")
        .arg(int(iface->role()))
        .arg(iface->text(QAccessible::Name), holdsKeys ? QString() : QStringLiteral(" (not the keys)"));
}

} // namespace

// A screen reader hears a focus only where the keys go, once: Tab onto the
// banner names the banner alone; a screen opened over a focused control
// (the timetable's gear over a course, 添加服务 over the tab bar) and the
// reminder picker opening with its time tell nothing of the controls they
// leave or pass.
TEST(AccessibilityTour, FocusIsHeardOnlyWhereTheKeysGo)
{
    testsupport::ScreenReaderLog focus(focusReport);
    AppFixture f;
    MainViewController* shell = f.launchLoggedIn();
    ASSERT_TRUE(shell);
    auto settle = [&] {
        f.advance(1.0);
        testsupport::processEventsFor(200);
        f.advance(1.0);
    };
    auto key = [&](Qt::Key k) { return TestDriver::pressKey(k, Qt::NoModifier, f.window()); };
    auto notTheKeys = [&] { return focus.lines.filter(QStringLiteral("(not the keys)")); };
    auto joined = [&] { return focus.lines.join(QStringLiteral(" | ")).toStdString(); };

    // The gear over a course the keys are on.
    auto* timetable = qobject_cast<CurriculumViewController*>(
        platform::ViewController::createByName("CurriculumViewController"));
    f.rootNavigation()->pushViewController(timetable, false);
    ASSERT_TRUE(TestDriver::waitUntil([&] {
        f.advance(0.1);
        return !timetable->curriculumItemButtonEntry().isEmpty();
    }, 8000));
    settle();
    bool onCourse = false;
    for (int i = 0; i < 60 && !onCourse; ++i) {
        ASSERT_TRUE(key(Qt::Key_Tab));
        onCourse = qobject_cast<CurriculumItemButton*>(QApplication::focusWidget());
    }
    ASSERT_TRUE(onCourse);
    focus.lines.clear();
    ASSERT_TRUE(TestDriver::tapAt(f.window(), QPoint(f.window()->width() - 22, 42)));
    settle();
    auto* settings = qobject_cast<CurriculumSettingViewController*>(f.rootNavigation()->topViewController());
    ASSERT_TRUE(settings);
    EXPECT_EQ(notTheKeys(), QStringList()) << joined();

    // The reminder picker opens on its time, not on 00.
    ASSERT_TRUE(TestDriver::waitUntil([&] {
        f.advance(0.1);
        return settings->tableView()->numberOfRowsInSection(0) == 2;
    }, 8000));
    focus.lines.clear();
    ASSERT_TRUE(TestDriver::tap(settings->tableView()->cellForRowAtIndexPath({0, 1})));
    settle();
    EXPECT_EQ(notTheKeys(), QStringList()) << joined();
    for (const QString& zero : {QStringLiteral("00 时"), QStringLiteral("00 分")})
        EXPECT_TRUE(focus.lines.filter(zero).isEmpty()) << joined();
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("取消"), f.window()));
    settle();
    f.rootNavigation()->popToRootViewControllerAnimated(false);
    settle();

    // Tab onto the banner.
    shell->tabBar()->activateItem(1);
    settle();
    ASSERT_TRUE(TestDriver::waitUntil([&] {
        f.advance(0.1);
        return hasBannerPicture(f.window());
    }, 8000));
    QWidget* banner = nullptr;
    for (int i = 0; i < 40 && !banner; ++i) {
        focus.lines.clear();
        ASSERT_TRUE(key(Qt::Key_Tab));
        TestDriver::processEvents();
        QWidget* keys = QApplication::focusWidget();
        if (keys && keys->accessibleName().startsWith(QStringLiteral("横幅 ")))
            banner = keys;
    }
    ASSERT_TRUE(banner);
    EXPECT_EQ(focus.lines, QStringList{QStringLiteral("%1 %2").arg(int(QAccessible::Button)).arg(banner->accessibleName())})
        << joined();

    // 添加服务 on the 发现 tab, with the keys on the tab bar.
    shell->tabBar()->activateItem(2);
    settle();
    // The first visit's guide goes first.
    ASSERT_TRUE(key(Qt::Key_Escape));
    settle();
    ASSERT_FALSE(TestDriver::findByName(QStringLiteral("DiscoveryTipView"), f.window()));
    shell->tabBar()->setFocus(Qt::TabFocusReason);   // where Tab from the list would put them
    settle();
    QWidget* add = TestDriver::findByName(QStringLiteral("添加服务"), f.window());
    ASSERT_TRUE(add);
    focus.lines.clear();
    ASSERT_TRUE(TestDriver::tap(add));
    settle();
    EXPECT_EQ(f.rootNavigation()->topViewController()->className(), "DiscoveryAddAppViewController");
    EXPECT_EQ(notTheKeys(), QStringList()) << joined();

    // 返回 pressed by keys goes with its screen, untold.
    QWidget* back = TestDriver::findByName(QStringLiteral("返回"), f.rootNavigation()->navigationBar());
    ASSERT_TRUE(back);
    for (int i = 0; i < 40 && !back->hasFocus(); ++i)
        ASSERT_TRUE(key(Qt::Key_Tab));
    ASSERT_TRUE(back->hasFocus());
    focus.lines.clear();
    ASSERT_TRUE(key(Qt::Key_Space));
    settle();
    EXPECT_EQ(f.rootNavigation()->viewControllers().size(), 1);
    EXPECT_EQ(notTheKeys(), QStringList()) << joined();
}
