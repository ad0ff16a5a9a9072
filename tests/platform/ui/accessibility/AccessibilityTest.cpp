/*
 * Drives the app's screens and the platform's self-painted controls through Qt's accessibility
 * tree, as a screen reader would. The tests find controls by role and name, press their actions
 * and listen to the events the tree sends. The fixture writes a scratch config whose test hosts
 * point at a closed port and names it in CAMPUS_CONFIG, sets a manual clock, and opens a key
 * window that each test fills with showScreen. Helper functions walk the visible part of the tree,
 * list unnamed controls and press actions. Two listener structs install Qt's update handler and
 * record focus moves, or alerts, name changes and shows, as text lines the tests compare with
 * expected lines.
 */
#include <gtest/gtest.h>

#include "app/RegisterScreens.h"
#include "core/MBProgressHUDAdd.h"
#include "core/MainViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/scrolling/TableViewDelegate.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QPointer>
#include <QRegularExpression>
#include <QDateTime>
#include <QDir>

using namespace platform;

namespace {

// Every search below goes through this filter, so interfaces marked invisible are never found or
// counted.
QList<QAccessibleInterface*> shownInterfaces(QWidget* window)
{
    QList<QAccessibleInterface*> shown;
    for (QAccessibleInterface* i : testsupport::accessibleTree(window))
        if (!i->state().invisible)
            shown << i;
    return shown;
}

// Returns the first shown interface with this role and exact name, or nullptr. Callers assert on
// the result before using it.
QAccessibleInterface* findShown(QWidget* window, QAccessible::Role role, const QString& name)
{
    for (QAccessibleInterface* i : shownInterfaces(window))
        if (i->role() == role && i->text(QAccessible::Name) == name)
            return i;
    return nullptr;
}

// Controls a student can act on; each must tell a screen reader its name.
bool isControl(QAccessible::Role role)
{
    // Text, static text and notifications are left out; only what can be acted on is required to
    // have a name.
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::EditableText:
    case QAccessible::PageTab:
    case QAccessible::Slider:
    case QAccessible::ListItem:
        return true;
    default:
        return false;
    }
}

QStringList unnamedControls(QWidget* window)
{
    QStringList out;
    for (QAccessibleInterface* i : shownInterfaces(window)) {
        // A name that is only whitespace counts as missing. Each entry reads "ClassName (role
        // number)" so a failing check shows what lacks a name; an interface with no object prints
        // "item".
        if (isControl(i->role()) && i->text(QAccessible::Name).trimmed().isEmpty())
            out << QStringLiteral("%1 (%2)").arg(i->object() ? i->object()->metaObject()->className() : "item")
                                              .arg(int(i->role()));
    }
    return out;
}

// Asserts that the interface exists and offers the action before doing it, then processes events
// so signals, selection and redraws are visible to the next check. An ASSERT failure here only
// leaves this helper; the calling test goes on.
void press(QAccessibleInterface* iface, const QString& action = QAccessibleActionInterface::pressAction())
{
    ASSERT_TRUE(iface);
    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_TRUE(actions);
    ASSERT_TRUE(actions->actionNames().contains(action));
    actions->doAction(action);
    TestDriver::processEvents();
}

// The app's screens, with the servers pointing at a closed loopback port so
// the update checks they start fail at once.
class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from the bundled config when it can be read, or from an empty map otherwise, so a
        // file is written either way.
        auto list = readPlistFile(Bundle::pathForResource(QStringLiteral("KXAppMainConfig"), QStringLiteral("plist")));
        QVariantMap config = list ? list->toMap() : QVariantMap();
        QVariantMap hosts = config.value(QStringLiteral("KX_App_Main_Host")).toMap();
        const QVariantMap closed{{QStringLiteral("KX_App_Main_Host_1"), QStringLiteral("http://127.0.0.1:1")},
                                 {QStringLiteral("KX_App_Main_Host_2"), QStringLiteral("http://127.0.0.1:1")}};
        // The test host entry gets both of its hosts pointed at the closed port, replacing
        // whatever the bundled file had there.
        hosts.insert(QStringLiteral("KX_App_Main_Host_Test"), closed);
        config.insert(QStringLiteral("KX_App_Main_Host"), hosts);
        config.insert(QStringLiteral("KX_App_Main_Is_Publish"), false);
        const QString path = QDir(testsupport::scratchDir()).filePath(QStringLiteral("KXAppMainConfig.plist"));
        ASSERT_TRUE(writePlistFile(path, config, PlistFormat::Xml));
        // The environment points at the rewritten file before any screen is registered or made.
        qputenv("CAMPUS_CONFIG", path.toUtf8());
        registerAppScreens();
        // A manual clock set to the current time; TearDown resets it.
        Clock::setManual(QDateTime::currentMSecsSinceEpoch());
        window = new Window;
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Deleting the window takes the screens under it along; the event pass lets pending work
        // from that finish before the clock is reset.
        delete window;
        TestDriver::processEvents();
        Clock::reset();
    }
    void showScreen(ViewController* screen)
    {
        // Each call replaces the root with a new navigation controller around the screen, then
        // processes events so layout and the tree are current.
        window->setRootViewController(new NavigationController(screen));
        TestDriver::processEvents();
    }
    Window* window = nullptr;
};

} // namespace

TEST_F(AccessibilityTest, LoginScreenFieldsButtonAndLinkAreFoundByTheirNames)
{
    // The screen is made by its registered name, which relies on registerAppScreens in SetUp.
    showScreen(ViewController::createByName(QStringLiteral("NewLoginViewController")));

    const struct {
        QAccessible::Role role;
        QString name;
        QString objectName;
    } expected[] = {
        {QAccessible::EditableText, QStringLiteral("输入学号/身份证"), QStringLiteral("usernameTextField")},
        {QAccessible::EditableText, QStringLiteral("输入账户密码"), QStringLiteral("passwordTextField")},
        {QAccessible::Button, QStringLiteral("登录"), QStringLiteral("logInButton")},
        {QAccessible::Button, QStringLiteral("忘记密码"), QString()},
    };
    // Fields are found by their placeholder text as name. The last entry has no object name to
    // compare, so only its presence is asserted.
    for (const auto& e : expected) {
        QAccessibleInterface* found = findShown(window, e.role, e.name);
        ASSERT_TRUE(found) << e.name.toStdString();
        if (!e.objectName.isEmpty()) {
            EXPECT_EQ(found->object()->objectName(), e.objectName);
        }
    }
    // No shown control on the screen is left without a name.
    EXPECT_EQ(unnamedControls(window), QStringList());
}

// The tab bar paints its items; each is a page tab of its own, and pressing
// one does what a tap does, navigation bar included.
TEST_F(AccessibilityTest, TabShellItemsArePageTabsThatSwitchTheTabWhenPressed)
{
    auto* shell = new MainViewController;
    showScreen(shell);

    const QStringList titles{QStringLiteral("通知"), QStringLiteral("校园"), QStringLiteral("发现"), QStringLiteral("我")};
    // The bar is queried directly; its four children are the items it paints.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(shell->tabBar());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->role(), QAccessible::PageTabList);
    ASSERT_EQ(bar->childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface* item = findShown(window, QAccessible::PageTab, titles[i]);
        ASSERT_TRUE(item) << titles[i].toStdString();
        // An item found by name must be the very interface the bar gives at that index, and at
        // start only the first tab is selected.
        EXPECT_EQ(item->parent(), bar);
        EXPECT_EQ(bar->indexOfChild(item), i);
        EXPECT_EQ(item->state().selected, i == 0) << titles[i].toStdString();
        // Hit testing at the item's place finds the item.
        EXPECT_EQ(bar->childAt(item->rect().center().x(), item->rect().center().y()), item);
    }
    EXPECT_EQ(unnamedControls(window), QStringList());

    // Pressing the last tab selects index 3, makes the shell's navigation title that tab's title,
    // and moves the selected state from the first item to it.
    press(findShown(window, QAccessible::PageTab, QStringLiteral("我")));
    EXPECT_EQ(shell->selectedIndex(), 3);
    EXPECT_EQ(shell->navigationItem()->title(), QStringLiteral("我"));
    EXPECT_TRUE(findShown(window, QAccessible::PageTab, QStringLiteral("我"))->state().selected);
    EXPECT_FALSE(findShown(window, QAccessible::PageTab, QStringLiteral("通知"))->state().selected);

    // A second press checks a switch between two tabs that are neither of them the first.
    press(findShown(window, QAccessible::PageTab, QStringLiteral("发现")));
    EXPECT_EQ(shell->selectedIndex(), 2);
    EXPECT_EQ(shell->navigationItem()->title(), QStringLiteral("发现"));
    EXPECT_EQ(unnamedControls(window), QStringList());
}

// Image-only buttons of the bars: the back button reads its title or
// "返回"; an image item reads its label.
TEST_F(AccessibilityTest, BackButtonAndImageBarItemsHaveShortNames)
{
    auto* first = new ViewController;
    first->setTitle(QStringLiteral("设置"));
    showScreen(first);
    auto* nav = first->navigationController();

    auto* second = new ViewController;
    // An image-only right item has no text, so its name comes from setAccessibilityLabel.
    second->navigationItem()->setRightBarButtonItem(
        new BarButtonItem(Image::named(QStringLiteral("q_code")), [] {}, second));
    second->navigationItem()->rightBarButtonItem()->setAccessibilityLabel(QStringLiteral("扫一扫"));
    nav->pushViewController(second, false);
    TestDriver::processEvents();
    // With a second screen pushed, the back button reads the first screen's title.
    EXPECT_TRUE(findShown(window, QAccessible::Button, QStringLiteral("设置")));
    EXPECT_TRUE(findShown(window, QAccessible::Button, QStringLiteral("扫一扫")));

    // After an empty-titled back item and one more push, a button named "返回" is shown, and no
    // control goes unnamed.
    first->navigationItem()->setBackBarButtonItem(new BarButtonItem(QString(), {}, first));
    nav->pushViewController(new ViewController, false);
    TestDriver::processEvents();
    QAccessibleInterface* back = findShown(window, QAccessible::Button, QStringLiteral("返回"));
    ASSERT_TRUE(back);
    EXPECT_EQ(unnamedControls(window), QStringList());
}

namespace {

// Three fixed rows in one section, titled "第N行" with detail "详情"; the tests find a row as "第N行,
// 详情". selected keeps each didSelect call in order.
struct Rows : TableViewDataSource, TableViewDelegate {
    QList<IndexPath> selected;
    int numberOfRowsInSection(TableView*, int) override { return 3; }
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& ip) override
    {
        // Cells are reused by the "row" identifier; a new Value1 cell is made only when none is
        // free.
        TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(TableViewCellStyle::Value1, QStringLiteral("row"));
        cell->textLabel()->setText(QStringLiteral("第%1行").arg(ip.row + 1));
        cell->detailTextLabel()->setText(QStringLiteral("详情"));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView*, const IndexPath& ip) override { selected << ip; }
};

} // namespace

// Controls the layer paints itself answer with a role, a name or value and
// the actions a tap or drag would do, reported as the user's changes.
TEST_F(AccessibilityTest, SelfPaintedControlsActAsTheirTapsDo)
{
    auto* screen = new ViewController;
    showScreen(screen);
    QWidget* root = screen->view();

    auto* toggle = new Switch(root);
    toggle->setAccessibleName(QStringLiteral("接收通知"));
    toggle->move(10, 80);
    QList<bool> toggles;
    QObject::connect(toggle, &Switch::valueChanged, [&](bool on) { toggles << on; });

    auto* dots = new PageControl(root);
    // The page control gets no name here; the tests find it by its own name "页码".
    dots->setNumberOfPages(3);
    dots->setGeometry(10, 120, 100, 37);
    QList<int> pages;
    QObject::connect(dots, &PageControl::valueChanged, [&](int p) { pages << p; });

    auto* slider = new Slider(root);
    slider->setAccessibleName(QStringLiteral("音量"));
    slider->setGeometry(10, 170, 200, 30);
    QList<double> values;
    QObject::connect(slider, &Slider::valueChanged, [&](double v) { values << v; });

    Rows rows;
    auto* table = new TableView(TableViewStyle::Plain, root);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    table->setGeometry(0, 220, 375, 300);
    // Children added to an already shown view stay hidden until shown, and shownInterfaces would
    // skip them.
    for (QWidget* w : std::initializer_list<QWidget*>{toggle, dots, slider, table})
        w->show();
    TestDriver::processEvents();

    QAccessibleInterface* sw = findShown(window, QAccessible::CheckBox, QStringLiteral("接收通知"));
    ASSERT_TRUE(sw);
    // The switch starts off. The toggle action flips it as a tap would, emits valueChanged(true)
    // once and updates the checked state.
    EXPECT_FALSE(sw->state().checked);
    press(sw, QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(sw->state().checked);
    EXPECT_EQ(toggles, QList<bool>{true});

    QAccessibleInterface* pc = findShown(window, QAccessible::Slider, QStringLiteral("页码"));
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->text(QAccessible::Value), QStringLiteral("第 1 页，共 3 页"));
    // Decrease at the first page and the third increase at the last page change nothing and emit
    // nothing, so only pages 1 and 2 are reported. The value text counts pages from 1.
    press(pc, QAccessibleActionInterface::decreaseAction());   // already on the first page
    press(pc, QAccessibleActionInterface::increaseAction());
    press(pc, QAccessibleActionInterface::increaseAction());
    press(pc, QAccessibleActionInterface::increaseAction());   // already on the last page
    EXPECT_EQ(pages, (QList<int>{1, 2}));
    EXPECT_EQ(pc->text(QAccessible::Value), QStringLiteral("第 3 页，共 3 页"));

    QAccessibleInterface* sl = findShown(window, QAccessible::Slider, QStringLiteral("音量"));
    ASSERT_TRUE(sl);
    ASSERT_TRUE(sl->valueInterface());
    // From its starting value, one increase gives 0.1. Setting 0.5 twice reports only the first,
    // as an unchanged value emits nothing.
    press(sl, QAccessibleActionInterface::increaseAction());
    sl->valueInterface()->setCurrentValue(0.5);
    sl->valueInterface()->setCurrentValue(0.5);   // no change, no report
    ASSERT_EQ(values.size(), 2);
    EXPECT_DOUBLE_EQ(values[0], 0.1);
    EXPECT_DOUBLE_EQ(values[1], 0.5);

    // The second row, index path (section 0, row 1), found by its joined name.
    QAccessibleInterface* row = findShown(window, QAccessible::ListItem, QStringLiteral("第2行, 详情"));
    ASSERT_TRUE(row);
    press(row);
    // Pressing calls the delegate's didSelect once with that path and marks the row selected.
    EXPECT_EQ(rows.selected, QList<IndexPath>{IndexPath(0, 1)});
    EXPECT_TRUE(row->state().selected);
    EXPECT_EQ(unnamedControls(window), QStringList());
}

namespace {

// The focus reports a screen reader hears, as "role name".
struct FocusReports {
    // Static so the plain handler function can append to it; each construction clears it.
    static inline QStringList heard;
    static void handler(QAccessibleEvent* event)
    {
        // Only focus events are kept; one without an interface is recorded as "none".
        if (event->type() != QAccessible::Focus)
            return;
        QAccessibleInterface* iface = event->accessibleInterface();
        heard << (iface ? QStringLiteral("%1 %2").arg(int(iface->role())).arg(iface->text(QAccessible::Name))
                        : QStringLiteral("none"));
    }
    FocusReports()
    {
        heard.clear();
        // Qt sends accessibility updates only while accessibility is active, so the reader is
        // switched on before the handler is installed.
        testsupport::activateScreenReader();
        QAccessible::installUpdateHandler(&FocusReports::handler);
    }
    // Removing the handler stops later tests from being recorded into heard.
    ~FocusReports() { QAccessible::installUpdateHandler(nullptr); }
    // Builds an expected line the same way handler does, with the role as its number.
    static QString item(QAccessible::Role role, const QString& name)
    {
        return QStringLiteral("%1 %2").arg(int(role)).arg(name);
    }
};

} // namespace

// The keyboard moving through a list or the tab bar is heard as the row or
// tab it is on, not as the unnamed view that holds the focus; the tab with
// a badge says its count.
TEST_F(AccessibilityTest, FocusIsReportedOnTheRowOrTabTheKeyboardIsOn)
{
    FocusReports reports;
    auto* screen = new ViewController;
    showScreen(screen);
    QWidget* root = screen->view();

    Rows rows;
    auto* table = new TableView(TableViewStyle::Plain, root);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    table->setGeometry(0, 70, 375, 300);
    // The first tab has a badge of "3", and the tests expect its name as "通知, 3条未读".
    auto* bar = new TabBar(root);
    auto* notices = new TabBarItem(QStringLiteral("通知"), Image(), Image(), bar);
    notices->setBadgeValue(QStringLiteral("3"));
    bar->setItems({notices, new TabBarItem(QStringLiteral("校园"), Image(), Image(), bar)});
    bar->setGeometry(0, 400, 375, TabBar::kHeight);
    table->show();
    bar->show();
    TestDriver::processEvents();

    // Tab on to the list, whatever comes before it.
    for (int i = 0; i < 10 && !table->hasFocus(); ++i)
        ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Tab, Qt::NoModifier, window));
    // Up to ten Tab presses, stopping as soon as the table has focus; the assert fails if it never
    // gets it.
    ASSERT_TRUE(table->hasFocus());
    TestDriver::processEvents();
    ASSERT_FALSE(FocusReports::heard.isEmpty());
    // Focus entering the list is heard as its first row, not as the table.
    EXPECT_EQ(FocusReports::heard.last(), FocusReports::item(QAccessible::ListItem, QStringLiteral("第1行, 详情")));

    const struct {
        Qt::Key key;
        QString heard;
    } steps[] = {
        {Qt::Key_Down, FocusReports::item(QAccessible::ListItem, QStringLiteral("第2行, 详情"))},
        {Qt::Key_Tab, FocusReports::item(QAccessible::PageTab, QStringLiteral("通知, 3条未读"))},
        {Qt::Key_Right, FocusReports::item(QAccessible::PageTab, QStringLiteral("校园"))},
    };
    // Each step clears heard, presses one key and checks the last report. Down moves to row 2, Tab
    // leaves the list for the badged tab, and Right moves to the next tab.
    for (const auto& step : steps) {
        FocusReports::heard.clear();
        ASSERT_TRUE(TestDriver::pressKey(step.key, Qt::NoModifier, window));
        TestDriver::processEvents();
        ASSERT_FALSE(FocusReports::heard.isEmpty()) << step.heard.toStdString();
        EXPECT_EQ(FocusReports::heard.last(), step.heard);
        // Asked where the focus is, the tree answers the same item.
        QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(window)->focusChild();
        for (QAccessibleInterface* in = focused ? focused->focusChild() : nullptr; in && in != focused;
             in = focused->focusChild())
            focused = in;
        ASSERT_TRUE(focused);
        // The deepest focused item reads the same role and name as the event did.
        EXPECT_EQ(FocusReports::item(focused->role(), focused->text(QAccessible::Name)), step.heard);
    }
}

namespace {

// Rows named from a list that the test changes between reloads.
struct NamedRows : TableViewDataSource {
    // names is read again on each reload: the row count is its size and each row's title its
    // entry.
    QStringList names;
    int numberOfRowsInSection(TableView*, int) override { return int(names.size()); }
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& ip) override
    {
        TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(TableViewCellStyle::Default, QStringLiteral("row"));
        // value() gives an empty string for a row past the end.
        cell->textLabel()->setText(names.value(ip.row));
        return cell;
    }
};

} // namespace

// After a reload, the rows a screen reader walks are in the order they
// show, whichever rows were made first and taken again.
TEST_F(AccessibilityTest, RowsAreInScreenOrderAfterAReload)
{
    auto* screen = new ViewController;
    showScreen(screen);
    NamedRows rows;
    rows.names = QStringList{"教务处", "计算机学院", "学生会", "系统消息", "图书馆"};
    auto* table = new TableView(TableViewStyle::Plain, screen->view());
    table->setDataSource(&rows);
    table->setGeometry(0, 70, 375, 500);
    table->show();
    TestDriver::processEvents();
    auto walked = [&] {
        QStringList out;
        for (QAccessibleInterface* i : shownInterfaces(window))
            if (i->role() == QAccessible::ListItem)
                out << i->text(QAccessible::Name);
        return out;
    };
    // Before any reload, the walk gives the rows in list order.
    ASSERT_EQ(walked(), rows.names);

    // A reorder, a shrink to two, a growth to seven with new names first and last, and the first
    // order reversed. Each one makes cells that were built for other rows show new titles.
    const QStringList lists[] = {
        {"学生会", "教务处", "计算机学院", "系统消息", "图书馆"},
        {"教务处", "图书馆"},
        {"保卫处", "教务处", "学生会", "计算机学院", "系统消息", "图书馆", "后勤处"},
        {"图书馆", "系统消息", "学生会", "计算机学院", "教务处"},
    };
    for (const QStringList& list : lists) {
        rows.names = list;
        table->reloadData();
        TestDriver::processEvents();
        // After each reload and event pass, the list items in tree order match the new list.
        EXPECT_EQ(walked(), list);
    }
}

// Press acts on the row itself: a row partly scrolled out of its list or
// under another view is chosen, and what lies on top is not touched.
TEST_F(AccessibilityTest, PressChoosesTheRowEvenWhereAnotherViewLiesOnIt)
{
    auto* screen = new ViewController;
    showScreen(screen);
    Rows rows;
    auto* table = new TableView(TableViewStyle::Plain, screen->view());
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    table->setGeometry(0, 70, 375, 300);
    table->show();
    TestDriver::processEvents();
    // A button over the middle of the second row, and the third row half
    // scrolled out of the list's bottom edge.
    auto* cover = new Button(Button::Custom, screen->view());
    int covered = 0;
    // covered counts presses that reach the covering button; it must stay 0.
    cover->addTarget([&] { ++covered; });
    QWidget* second = table->cellForRowAtIndexPath(IndexPath(0, 1));
    ASSERT_TRUE(second);
    // The button sits exactly over the second row, in the screen view's coordinates.
    cover->setGeometry(QRect(second->mapTo(screen->view(), QPoint(0, 0)), second->size()));
    cover->show();
    // The table is shrunk to end 2 pixels above the third row's centre, so that row is only partly
    // inside the list.
    table->resize(375, int(table->cellForRowAtIndexPath(IndexPath(0, 2))->geometry().center().y()) - 2);
    TestDriver::processEvents();

    // Both rows are pressed by their action, not by a click at their centre. For row 2 a click
    // would hit the button, and for row 3 it would fall outside the table.
    press(findShown(window, QAccessible::ListItem, QStringLiteral("第2行, 详情")));
    press(findShown(window, QAccessible::ListItem, QStringLiteral("第3行, 详情")));
    // Selections arrive in press order, (0,1) then (0,2).
    EXPECT_EQ(rows.selected, (QList<IndexPath>{IndexPath(0, 1), IndexPath(0, 2)}));
    EXPECT_EQ(covered, 0);
}

// Multi-line text that can be edited is an edit field a screen reader reads
// and edits (the change is the student's, as typing is); read-only text is
// text to read, word by word through the text interface.
TEST_F(AccessibilityTest, TextViewsAreEditFieldsOrTextToRead)
{
    auto* screen = new ViewController;
    showScreen(screen);
    auto* editor = new TextView(screen->view());
    editor->setAccessibleName(QStringLiteral("备注"));
    editor->setEditable(true);
    editor->setGeometry(10, 80, 300, 120);
    QStringList changes;
    // Records the text after each change, including changes made through the accessibility
    // interface.
    QObject::connect(editor, &QTextEdit::textChanged, [&] { changes << editor->text(); });
    auto* reader = new TextView(screen->view());
    reader->setEditable(false);
    reader->setText(QStringLiteral("本学期课表已更新，请查看。\n第二段。"));
    reader->setGeometry(10, 220, 300, 120);
    editor->show();
    reader->show();
    TestDriver::processEvents();

    QAccessibleInterface* edit = findShown(window, QAccessible::EditableText, QStringLiteral("备注"));
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->state().editable);
    EXPECT_TRUE(edit->state().multiLine);
    ASSERT_TRUE(edit->editableTextInterface());
    ASSERT_TRUE(edit->textInterface());
    // '带课本' inserted at 0, then '和笔' at offset 3 (just after it), gives '带课本和笔'; offsets count
    // characters.
    edit->editableTextInterface()->insertText(0, QStringLiteral("带课本"));
    edit->editableTextInterface()->insertText(3, QStringLiteral("和笔"));
    EXPECT_EQ(edit->textInterface()->text(0, edit->textInterface()->characterCount()), QStringLiteral("带课本和笔"));
    EXPECT_EQ(edit->text(QAccessible::Value), QStringLiteral("带课本和笔"));
    EXPECT_EQ(changes.last(), QStringLiteral("带课本和笔"));
    // Selection number 0 is set to characters 0 to 3 and read back as the same start and end.
    edit->textInterface()->setSelection(0, 0, 3);
    int start = -1, end = -1;
    edit->textInterface()->selection(0, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 3));

    // Read-only text is StaticText whose name is its whole text, line break included.
    QAccessibleInterface* read = findShown(window, QAccessible::StaticText, QStringLiteral("本学期课表已更新，请查看。\n第二段。"));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->state().editable);
    EXPECT_FALSE(read->editableTextInterface());
    ASSERT_TRUE(read->textInterface());
    int lineStart = -1, lineEnd = -1;
    // Offset 2 lies in the first line, so the line around it, trimmed of its break, is the first
    // sentence alone.
    EXPECT_EQ(read->textInterface()->textAtOffset(2, QAccessible::LineBoundary, &lineStart, &lineEnd).trimmed(),
              QStringLiteral("本学期课表已更新，请查看。"));
    EXPECT_EQ(unnamedControls(window), QStringList());
}

namespace {

// Everything a screen reader is told, as "event role name[ / description]".
struct Heard {
    // Static so the plain handler function can append to it; each Heard clears it.
    static inline QStringList events;
    static void handler(QAccessibleEvent* event)
    {
        // Only Alert, NameChanged and ObjectShow are kept, each mapped to the word the expected
        // lines start with. Other events, and events without an interface, are dropped.
        const char* kind = event->type() == QAccessible::Alert         ? "alert"
                         : event->type() == QAccessible::NameChanged   ? "name"
                         : event->type() == QAccessible::ObjectShow    ? "show"
                                                                       : nullptr;
        QAccessibleInterface* iface = event->accessibleInterface();
        if (!kind || !iface)
            return;
        // The window itself is told apart by what it is, whatever its role.
        auto* widget = qobject_cast<QWidget*>(iface->object());
        // A window is written as "window" instead of a role number, so the expected title lines do
        // not depend on the window's role.
        const QString who = widget && widget->isWindow() ? QStringLiteral("window") : QString::number(int(iface->role()));
        QString line = QStringLiteral("%1 %2 %3").arg(QLatin1String(kind), who, iface->text(QAccessible::Name));
        // The description follows " / " only when there is one, as line() builds it.
        if (!iface->text(QAccessible::Description).isEmpty())
            line += QStringLiteral(" / ") + iface->text(QAccessible::Description);
        events << line;
    }
    Heard()
    {
        events.clear();
        testsupport::activateScreenReader();
        QAccessible::installUpdateHandler(&Heard::handler);
    }
    ~Heard() { QAccessible::installUpdateHandler(nullptr); }
    // Expected line for an interface that is not a window; an empty description adds nothing.
    static QString line(const char* kind, QAccessible::Role role, const QString& name, const QString& description = {})
    {
        QString l = QStringLiteral("%1 %2 %3").arg(QLatin1String(kind)).arg(int(role)).arg(name);
        return description.isEmpty() ? l : l + QStringLiteral(" / ") + description;
    }
    // Expected name-change line for the window, as handler writes it.
    static QString window(const QString& name)
    {
        const QString l = QStringLiteral("name window %1").arg(name);
        return l;
    }
};

} // namespace

// An alert is heard as an alert when it comes, its title as its name and
// its message as its description; a toast as a notification with its text.
// Both are in the tree with those roles while they show.
TEST_F(AccessibilityTest, AlertsAndToastsAreHeardWhenTheyCome)
{
    Heard heard;
    showScreen(new ViewController);
    const struct {
        const char* what;
        std::function<void()> show;
        QAccessible::Role role;
        QString name;
        QString description;
    } cases[] = {
        {"a question", [] { AlertView::showWithTitle("确定退出?", "", "取消", {"退出"}); }, QAccessible::AlertMessage,
         QStringLiteral("确定退出?"), QString()},
        {"a title and a message", [] { AlertView::showWithTitle("提示", "您确定要停用该服务？", "取消", {"确定"}); },
         QAccessible::AlertMessage, QStringLiteral("提示"), QStringLiteral("您确定要停用该服务？")},
        {"a toast", [] { ProgressHUD::showToast(QStringLiteral("这台电脑上没有找到相机")); }, QAccessible::Notification,
         QStringLiteral("这台电脑上没有找到相机"), QString()},
        {"a success overlay", [] { MBProgressHUDAdd::showSuccess(QStringLiteral("收藏成功")); }, QAccessible::Notification,
         QStringLiteral("收藏成功"), QString()},
    };
    // Each case shows one overlay, then needs an alert event with its role, name and description,
    // and the overlay present in the tree with that description.
    for (const auto& c : cases) {
        Heard::events.clear();
        c.show();
        TestDriver::processEvents();
        EXPECT_TRUE(Heard::events.contains(Heard::line("alert", c.role, c.name, c.description)))
            << c.what << ": " << Heard::events.join(QStringLiteral(" | ")).toStdString();
        QAccessibleInterface* shown = findShown(window, c.role, c.name);
        ASSERT_TRUE(shown) << c.what;
        EXPECT_EQ(shown->text(QAccessible::Description), c.description) << c.what;
    }

    // The busy spinner a request shows before its toast says what it is as
    // it shows and in the tree; it is no alert of its own.
    Heard::events.clear();
    const ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(window);
    TestDriver::processEvents();
    // The filter keeps lines for Notification interfaces of any event kind. Exactly one show line
    // named "加载中" means the spinner sent no alert.
    const QStringList notified = Heard::events.filter(QStringLiteral(" %1 ").arg(int(QAccessible::Notification)));
    EXPECT_EQ(notified, QStringList{Heard::line("show", QAccessible::Notification, QStringLiteral("加载中"))});
    EXPECT_TRUE(findShown(window, QAccessible::Notification, QStringLiteral("加载中")));
    // The spinner is hidden through its handle before the test ends.
    busy.hide();
}

// A screen that opens says its title: it names the window (a name change a
// screen reader reports) and the screen's view, which holds the focus.
TEST_F(AccessibilityTest, AScreenThatOpensSaysItsTitle)
{
    Heard heard;
    auto* home = new ViewController;
    home->setTitle(QStringLiteral("我"));
    showScreen(home);
    // The window's accessible name is the shown screen's title.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window)->text(QAccessible::Name), QStringLiteral("我"));

    Heard::events.clear();
    auto* info = new ViewController;
    info->setTitle(QStringLiteral("个人信息"));
    // Pushing a screen renames the window, heard as a name change, and names the new screen's
    // view.
    home->navigationController()->pushViewController(info, false);
    TestDriver::processEvents();
    EXPECT_TRUE(Heard::events.contains(Heard::window(QStringLiteral("个人信息"))))
        << Heard::events.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(info->view())->text(QAccessible::Name), QStringLiteral("个人信息"));

    // A title that comes later, as a web page's does, is heard too.
    Heard::events.clear();
    // A title set on the navigation item after the screen is open renames the window again.
    info->navigationItem()->setTitle(QStringLiteral("桥接测试"));
    TestDriver::processEvents();
    EXPECT_TRUE(Heard::events.contains(Heard::window(QStringLiteral("桥接测试"))))
        << Heard::events.join(QStringLiteral(" | ")).toStdString();

    Heard::events.clear();
    // Escape goes back, and the window takes the home title "我" again.
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Escape, Qt::NoModifier, window));
    TestDriver::processEvents();
    EXPECT_TRUE(Heard::events.contains(Heard::window(QStringLiteral("我"))))
        << Heard::events.join(QStringLiteral(" | ")).toStdString();
}

// A tab's name carries its badge count: each change of it is heard as a
// name change of that tab, once; a change made while the bar is covered is
// heard as the bar shows again.
TEST_F(AccessibilityTest, ATabsNewCountIsHeardAsANameChange)
{
    Heard heard;
    auto* screen = new ViewController;
    showScreen(screen);
    auto* bar = new TabBar(screen->view());
    auto* notices = new TabBarItem(QStringLiteral("通知"), Image(), Image(), bar);
    auto* campus = new TabBarItem(QStringLiteral("校园"), Image(), Image(), bar);
    // The badge is set before the items, so the tab's name starts with its count in it.
    notices->setBadgeValue(QStringLiteral("138"));
    bar->setItems({notices, campus});
    bar->setGeometry(0, 400, 375, TabBar::kHeight);
    bar->show();
    TestDriver::processEvents();
    // A screen reader reads the bar.
    ASSERT_TRUE(findShown(window, QAccessible::PageTab, QStringLiteral("通知, 138条未读")));

    // Expected name-change line for a page tab.
    const auto tab = [](const QString& name) { return Heard::line("name", QAccessible::PageTab, name); };
    const struct {
        const char* what;
        std::function<void()> change;
        QStringList heard;
    } cases[] = {
        {"a notice read", [&] { notices->setBadgeValue(QStringLiteral("137")); }, {tab("通知, 137条未读")}},
        {"the same count again", [&] { notices->setBadgeValue(QStringLiteral("137")); }, {}},
        {"the last one read", [&] { notices->setBadgeValue(QString()); }, {tab("通知")}},
        {"another tab's title", [&] { campus->setTitle(QStringLiteral("校园服务")); }, {tab("校园服务")}},
        {"a count while covered",
         [&] {
             // While the bar is hidden the change must not be heard; its name change comes once
             // the bar shows again.
             bar->hide();
             notices->setBadgeValue(QStringLiteral("2"));
             TestDriver::processEvents();
             // This check runs inside the case, before show, on the events since the clear.
             EXPECT_EQ(Heard::events.filter(QStringLiteral("name ")), QStringList()) << "heard while covered";
             bar->show();
         },
         {tab("通知, 2条未读")}},
    };
    // Only lines that start with "name " count; show and alert events are ignored.
    const auto nameChanges = [] { return Heard::events.filter(QRegularExpression(QStringLiteral("^name "))); };
    // Each case expects exactly its listed changes. The repeated count 137 expects none, so a name
    // must not be announced twice.
    for (const auto& c : cases) {
        Heard::events.clear();
        c.change();
        TestDriver::processEvents();
        EXPECT_EQ(nameChanges(), c.heard) << c.what;
    }
}

// The application lists the windows a student sees; a hidden window of the
// program's own (the web engine draws in one it calls "Offscreen") is not
// among them.
TEST_F(AccessibilityTest, HiddenWindowsAreNotInTheTree)
{
    showScreen(new ViewController);
    // A plain top-level widget that is never shown, titled like the web engine's window.
    QWidget offscreen;
    offscreen.setWindowTitle(QStringLiteral("Offscreen"));
    // winId() creates the native window without showing it, so the window exists for the platform
    // but stays hidden.
    offscreen.winId();
    ASSERT_FALSE(offscreen.isVisible());
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_TRUE(app);
    QStringList windows;
    // Collects the names of the application's window children.
    for (int i = 0; i < app->childCount(); ++i)
        if (QAccessibleInterface* child = app->child(i))
            windows << child->text(QAccessible::Name);
    EXPECT_FALSE(windows.contains(QStringLiteral("Offscreen"))) << windows.join(QStringLiteral(", ")).toStdString();
    // The fixture's window has an index among the application's children; the hidden window has
    // none (-1).
    const QAccessibleInterface* ours = QAccessible::queryAccessibleInterface(window);
    EXPECT_GE(app->indexOfChild(ours), 0);
    EXPECT_EQ(app->indexOfChild(QAccessible::queryAccessibleInterface(&offscreen)), -1);
}
