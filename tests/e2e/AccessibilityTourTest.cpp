#include "AppFixture.h"

#include "core/MainViewController.h"
#include "timetable/CurriculumTitleButton.h"
#include "timetable/CurriculumViewController.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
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
