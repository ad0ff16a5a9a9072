/*
 * Drives one window with simulated key presses and checks where the focus goes and what each key
 * sets off: the default button, the Tab order, list rows, going back, alerts, sheets, pickers and
 * pop-ups. SetUp freezes the clock, turns animation off and shows a FormScreen as the first screen
 * of a NavigationController. The form's actions and the test closures append to the fixture's log,
 * and outcomes read that log back. Table tests reuse one fixture and rebuild the window before
 * every row after the first, so each row starts on the same screen with an empty log.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/FocusChain.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/overlays/ActionSheetPicker.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/EditMenu.h"
#include "platform/ui/overlays/PopupPresenter.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"

#include <QApplication>
#include <functional>

using namespace platform;

namespace {

// A form as the account screens have one: a field, its submit button (the
// screen's default button), another button and a list of 30 rows. Every
// action writes to the log.
class FormScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    // The log belongs to the caller, and every submit, other and row selection appends to it, so
    // it must outlive the screen.
    explicit FormScreen(QStringList* log) : m_log(log) {}
    // These stay null until viewDidLoad runs. Tests read them only after SetUp has made the screen
    // the root and processed events.
    TextField* field = nullptr;
    Button* submit = nullptr;
    Button* other = nullptr;
    TableView* list = nullptr;

    // Every section asked about reports 30 rows. That gives the list content to scroll in the Page
    // Down, End and Home row.
    int numberOfRowsInSection(TableView*, int) override { return 30; }
    TableViewCell* cellForRowAtIndexPath(TableView*, const IndexPath& ip) override
    {
        // A new cell is made on each call, with no reuse. Cells differ only in the label text,
        // which is built from the row number.
        auto* cell = new TableViewCell(TableViewCellStyle::Default, QString());
        cell->textLabel()->setText(QStringLiteral("第%1行").arg(ip.row));
        return cell;
    }
    // The row number starts at zero. Focus arrives on the first row, so two Down presses and
    // Return log "row 2", and one Down logs "row 1".
    void didSelectRowAtIndexPath(TableView*, const IndexPath& ip) override { *m_log << QStringLiteral("row %1").arg(ip.row); }

protected:
    // Controls are stacked top to bottom: 40-point controls at y 80, 130 and 180, and the list
    // from y 230. The tests rely on Tab visiting them in this order, so two Tabs from the field
    // reach other and three reach the list.
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Qt::white);
        field = new TextField(view());
        field->setFrame(QRectF(20, 80, 335, 40));
        field->setPlaceholderText(QStringLiteral("账号"));
        submit = new Button(Button::System, view());
        submit->setTitle(QStringLiteral("提交"));
        submit->setFrame(QRectF(20, 130, 335, 40));
        submit->addTarget([this] { *m_log << QStringLiteral("submit"); });
        other = new Button(Button::System, view());
        other->setTitle(QStringLiteral("其他"));
        other->setFrame(QRectF(20, 180, 335, 40));
        other->addTarget([this] { *m_log << QStringLiteral("other"); });
        list = new TableView(TableViewStyle::Plain, view());
        list->setFrame(QRectF(0, 230, 375, 300));
        list->setDataSource(this);
        list->setDelegate(this);
        // Return in the field targets submit. The "not while it is disabled" row expects an empty
        // log once submit is disabled.
        setDefaultButton(submit);
    }

private:
    QStringList* m_log;
};

struct KeyboardRules : testing::Test {
    Window* window = nullptr;
    NavigationController* nav = nullptr;
    FormScreen* form = nullptr;
    // The logged outcome joins this list with commas. Rows whose keys should trigger nothing
    // expect it empty.
    QStringList log;

    void SetUp() override
    {
        // Sets a fixed clock value and turns animation off before anything is shown. TearDown
        // restores both, in the reverse order.
        Clock::setManual(1'000'000);
        Animation::setEnabled(false);
        window = new Window;
        window->makeKeyAndVisible();
        form = new FormScreen(&log);
        nav = new NavigationController(form);
        window->setRootViewController(nav);
        // Lets the window show its root before any test reads the focus.
        // AScreenThatComesTakesTheKeys expects the field to be focused right after this.
        TestDriver::processEvents();
    }
    void TearDown() override
    {
        // The window is deleted first, and events are processed so deferred deletions run before
        // animation and the clock are restored for the next row or test.
        delete window;
        TestDriver::processEvents();
        Animation::setEnabled(true);
        Clock::reset();
    }
    // Keys are sent to the window rather than to a widget, so the current focus decides which
    // control receives them.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { TestDriver::pressKey(k, m, window); }
    // Each case of a table after the first runs on a fresh window.
    void freshWindowAfterTheFirst(bool& first)
    {
        // The first row uses the window SetUp already built. Later rows tear down and rebuild, and
        // the log is cleared here because TearDown and SetUp leave it alone.
        if (!first) {
            TearDown();
            log.clear();
            SetUp();
        }
        first = false;
    }
    // A fresh window with the keys moved to the form's second button as a
    // student moves them: typed into the field, then Tab twice.
    bool keysOnTheOtherButton(bool& first)
    {
        freshWindowAfterTheFirst(first);
        // Typing puts the focus in the field. The returned bool lets callers assert that the Tab
        // order still lands on other before anything else is tested.
        TestDriver::type(form->field, QStringLiteral("x"));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        return form->other->hasFocus();
    }
    // A control in the list's header, above its rows (as "搜索" over the notices).
    QWidget* inTheListsHeader(QWidget* control)
    {
        // The header is a plain view 44 points high. The control is reparented into it at (10, 5)
        // and returned, so callers can hold it in a QPointer.
        auto* header = new View;
        header->resize(375, 44);
        control->setParent(header);
        control->setGeometry(10, 5, 200, 34);
        form->list->setTableHeaderView(header);
        return control;
    }
    // The list's keys on its second row, then Tab on to `control`.
    void keysOnTheSecondRowThenOn(QWidget* control)
    {
        // Up to 8 Tabs until the list has the focus, then one Down moves it from the first row to
        // the second, then up to 8 more Tabs until the control has it. The caps stop a broken
        // focus order from looping forever; the row then fails on its outcome.
        for (int i = 0; i < 8 && !form->list->hasFocus(); ++i)
            key(Qt::Key_Tab);
        key(Qt::Key_Down);
        for (int i = 0; i < 8 && !control->hasFocus(); ++i)
            key(Qt::Key_Tab);
    }
    ViewController* pushed()
    {
        // Pushes without animation and processes events, so the new screen is on top and the depth
        // is 2 before the caller goes on.
        auto* next = new ViewController;
        next->setTitle(QStringLiteral("下一页"));
        nav->pushViewController(next, false);
        TestDriver::processEvents();
        return next;
    }
};

}

// One row per rule: what the screen shows, the keys pressed, what happens.
TEST_F(KeyboardRules, TheDesktopKeysDoWhatTheirRuleSays)
{
    // rule labels a failing row. setUp builds the scene, keys presses the keys, and outcome reads
    // back a string that is compared with expected.
    struct Case {
        const char* rule;
        std::function<void()> setUp;
        std::function<void()> keys;
        std::function<QString()> outcome;
        QString expected;
    };
    // Every outcome is a string so that each row compares with one EXPECT_EQ. logged joins the
    // log, depth counts the stacked screens, and choice is the index an alert or sheet passed to
    // its callback.
    auto logged = [this] { return log.join(QLatin1Char(',')); };
    auto depth = [this] { return QString::number(nav->viewControllers().size()); };
    // -2 means no callback has run. The loop resets it before each row, and the Alt+Left alert row
    // expects it to still be -2.
    int chosen = -2;
    auto choice = [&chosen] { return QString::number(chosen); };
    // Becomes null if the header control is deleted, rather than dangling between setUp and keys.
    QPointer<QWidget> inHeader;
    // Counts the visible ActionSheetPicker descendants of the window, so a hidden picker counts 0.
    auto shownPickers = [this] {
        int shown = 0;
        for (ActionSheetPicker* p : window->findChildren<ActionSheetPicker*>())
            shown += p->isVisible() ? 1 : 0;
        return QString::number(shown);
    };
    // Index rules these rows rely on: an alert's cancel item is 0 and its other items follow from
    // 1. An action sheet's listed items come first from 0 and its cancel follows them, so with two
    // items Down and Return give 1 and Esc gives 2.
    const Case cases[] = {
        {"Return in a field presses the default button",
         [&] { TestDriver::type(form->field, QStringLiteral("20260001")); },
         [&] { key(Qt::Key_Return); }, logged, "submit"},
        {"not while it is disabled",
         [&] { form->submit->setEnabled(false); TestDriver::type(form->field, QStringLiteral("x")); },
         [&] { key(Qt::Key_Return); }, logged, ""},
        {"Tab reaches the buttons, Space presses the focused one",
         [&] { TestDriver::type(form->field, QStringLiteral("x")); },
         [&] { key(Qt::Key_Tab); key(Qt::Key_Tab); key(Qt::Key_Space); }, logged, "other"},
        {"Shift-Tab goes back",
         [&] { TestDriver::type(form->field, QStringLiteral("x")); },
         [&] { key(Qt::Key_Tab); key(Qt::Key_Tab); key(Qt::Key_Tab, Qt::ShiftModifier); key(Qt::Key_Space); },
         logged, "submit"},
        {"arrows and Return choose in a list",
         [&] { TestDriver::type(form->field, QStringLiteral("x")); },
         [&] { for (int i = 0; i < 3; ++i) key(Qt::Key_Tab); key(Qt::Key_Down); key(Qt::Key_Down); key(Qt::Key_Return); },
         logged, "row 2"},
        {"Return on a button in a list's header presses the button, not the list's row",
         [&] {
             // Created without a parent; inTheListsHeader parents it into the header.
             auto* search = new Button(Button::System);
             search->setTitle(QStringLiteral("搜索"));
             search->addTarget([this] { log << QStringLiteral("search"); });
             inHeader = inTheListsHeader(search);
         },
         [&] { keysOnTheSecondRowThenOn(inHeader); key(Qt::Key_Return); }, logged, "search"},
        {"Return on another control in a list (a switch) is not the list's either",
         [&] {
             auto* toggle = new Switch;
             // The switch logs only on valueChanged. Return must neither toggle it nor choose the
             // list's second row, so the expected log is empty.
             QObject::connect(toggle, &Switch::valueChanged, [this] { log << QStringLiteral("switch"); });
             inHeader = inTheListsHeader(toggle);
         },
         [&] { keysOnTheSecondRowThenOn(inHeader); key(Qt::Key_Return); }, logged, ""},
        {"Page Down and End scroll a list, Home goes back",
         // The keys on a button, off the field the screen starts in.
         [&] { key(Qt::Key_Tab); key(Qt::Key_Tab); },
         [&] { key(Qt::Key_PageDown); log << QString::number(form->list->contentOffset().y() > 0);
               // Each check logs a bool as 0 or 1. Page Down must move off the top and End must
               // reach the maximum offset, which gives "1,1".
               key(Qt::Key_End); log << QString::number(form->list->contentOffset().y() == form->list->maximumContentOffset().y());
               // Logs the raw y, so Home must return to exactly 0 to match the final "0".
               key(Qt::Key_Home); log << QString::number(form->list->contentOffset().y()); },
         logged, "1,1,0"},
        {"Esc on a pushed screen goes back", [&] { pushed(); }, [&] { key(Qt::Key_Escape); }, depth, "1"},
        {"Alt+Left on a pushed screen goes back", [&] { pushed(); }, [&] { key(Qt::Key_Left, Qt::AltModifier); }, depth, "1"},
        {"Esc on the first screen does nothing", [&] {}, [&] { key(Qt::Key_Escape); }, depth, "1"},
        {"Esc closes a pop-up over a pushed screen before it goes back",
         [&] { pushed(); PopupPresenter::present(new QWidget, PopupPresenter::StyleAlert, false); },
         [&] { key(Qt::Key_Escape); },
         [&] {
             // Counts visible pop-ups among the window's children. Combined with depth, "2/0"
             // means the pop-up closed and the pushed screen stayed.
             int shown = 0;
             for (PopupPresenter* p : window->findChildren<PopupPresenter*>())
                 shown += p->isVisible() ? 1 : 0;
             return depth() + QLatin1Char('/') + QString::number(shown);
         },
         "2/0"},
        {"Esc closes a picker over a pushed screen, and stays on the screen",
         [&] {
             // The expected "2/0" means Esc hid the picker without popping the pushed screen
             // beneath it.
             pushed();
             auto* picker = new ActionSheetPicker(QStringLiteral("提醒时间"));
             picker->setColumns({{"前一天", "每天"}, {"01 时", "02 时"}});
             picker->show();
         },
         [&] { key(Qt::Key_Escape); }, [&] { return depth() + QLatin1Char('/') + shownPickers(); }, "2/0"},
        {"Alt+Left with a picker up over a pushed screen leaves both where they are",
         [&] {
             pushed();
             auto* picker = new ActionSheetPicker(QStringLiteral("提醒时间"));
             picker->setColumns({{"前一天", "每天"}, {"01 时", "02 时"}});
             // Expected "2/1": Alt+Left neither pops the screen nor closes the picker.
             picker->show();
         },
         [&] { key(Qt::Key_Left, Qt::AltModifier); }, [&] { return depth() + QLatin1Char('/') + shownPickers(); },
         "2/1"},
        {"Alt+Left with an alert up over a pushed screen leaves both where they are",
         [&] {
             pushed();
             // Expected "2/-2": Alt+Left neither pops the screen nor answers the alert, so chosen
             // keeps its -2.
             AlertView::showWithTitle("提示", "确定退出?", "取消", {"退出"}, [&](AlertView*, int i) { chosen = i; });
         },
         [&] { key(Qt::Key_Left, Qt::AltModifier); }, [&] { return depth() + QLatin1Char('/') + choice(); },
         "2/-2"},
        {"Esc presses a presented screen's 取消",
         [&] {
             // The presented screen's left bar item logs and then dismisses its own screen. Esc
             // must trigger it, leaving "cancel" in the log and no presented screen.
             auto* sheet = new ViewController;
             sheet->navigationItem()->setLeftBarButtonItem(new BarButtonItem(QStringLiteral("取消"), [this, sheet] {
                 log << QStringLiteral("cancel");
                 sheet->dismissViewControllerAnimated(false);
             }));
             // The screen is presented from the form rather than pushed, so the outcome checks
             // presentedViewController instead of depth.
             form->presentViewController(new NavigationController(sheet), false);
             TestDriver::processEvents();
         },
         [&] { key(Qt::Key_Escape); },
         [&] { return logged() + QLatin1Char('/') + QString::number(form->presentedViewController() != nullptr); },
         "cancel/0"},
        {"an alert: Return presses its preferred item",
         [&] { AlertView::showWithTitle("提示", "确定退出?", "取消", {"退出"}, [&](AlertView*, int i) { chosen = i; }); },
         [&] { key(Qt::Key_Return); }, choice, "1"},
        {"an alert: Esc its cancel item",
         [&] { AlertView::showWithTitle("提示", "确定退出?", "取消", {"退出"}, [&](AlertView*, int i) { chosen = i; }); },
         [&] { key(Qt::Key_Escape); }, choice, "0"},
        {"an alert over a form takes Return before the form's default button",
         [&] {
             TestDriver::type(form->field, QStringLiteral("x"));
             // An alert with only a cancel item. Return picks index 0 and must not reach the
             // form's default button, so choice plus logged is just "0".
             AlertView::showWithTitle("提示", "", "好", {}, [&](AlertView*, int i) { chosen = i; });
         },
         [&] { key(Qt::Key_Return); }, [&] { return choice() + logged(); }, "0"},
        {"an action sheet: arrows move, Return chooses",
         [&] { ActionSheet::showWithTitle("", "取消", "", {"拍照", "从相册获取"}, [&](ActionSheet*, int i) { chosen = i; }); },
         [&] { key(Qt::Key_Down); key(Qt::Key_Return); }, choice, "1"},
        {"an action sheet: Esc cancels",
         [&] { ActionSheet::showWithTitle("", "取消", "", {"拍照", "从相册获取"}, [&](ActionSheet*, int i) { chosen = i; }); },
         [&] { key(Qt::Key_Escape); }, choice, "2"},
        {"Esc closes a sheet a pushed screen put into its own view, and stays on the screen",
         [&] {
             // The sheet is a child of the pushed screen's view. Esc must cancel it, giving index
             // 2 after two items, and leave the depth at 2.
             ViewController* next = pushed();
             (new ActionSheet("政治面貌", "取消", "", {"群众", "共青团员"}, [&](ActionSheet*, int i) { chosen = i; },
                              next->view()))->show();
         },
         [&] { key(Qt::Key_Escape); }, [&] { return depth() + QLatin1Char('/') + choice(); }, "2/2"},
    };
    // For each row: a fresh window, chosen reset, setUp, events processed so pushes and overlays
    // settle, the keys, events again so callbacks and dismissals land, then one EXPECT. A failing
    // rule does not stop the rows after it.
    bool first = true;
    for (const Case& c : cases) {
        freshWindowAfterTheFirst(first);
        chosen = -2;
        c.setUp();
        TestDriver::processEvents();
        c.keys();
        TestDriver::processEvents();
        EXPECT_EQ(c.outcome(), c.expected) << c.rule;
    }
}

// Focus leaves a covered screen: a button pressed by Space that pushes a
// screen is not pressed again by the next Space under the new screen, and
// has the focus back when its screen shows again.
TEST_F(KeyboardRules, ACoveredScreenGivesUpTheFocusAndGetsItBack)
{
    // Makes pressing other push a new screen through the fixture's pushed helper.
    form->other->addTarget([this] { pushed(); });
    TestDriver::type(form->field, QStringLiteral("x"));
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_TRUE(form->other->hasFocus());
    key(Qt::Key_Space);
    EXPECT_EQ(nav->viewControllers().size(), 2);
    // After the push no widget has the focus, so the Space and Return that follow reach no button
    // of the covered form.
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    key(Qt::Key_Space);
    key(Qt::Key_Return);
    // If Space had pressed other again, a third screen would be on the stack.
    EXPECT_EQ(nav->viewControllers().size(), 2) << "nothing stacked";
    // Esc pops back to the form, and the focus is expected to return to other, the control that
    // did the push.
    key(Qt::Key_Escape);
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_TRUE(form->other->hasFocus()) << "its first responder has the focus again";
}

// Whatever is in front keeps the keyboard: with the focus on a button of
// the screen behind, Tab and Shift-Tab go round inside the alert, sheet,
// picker or pop-up, and Space never presses the button behind.
TEST_F(KeyboardRules, WhatIsInFrontKeepsTheKeyboard)
{
    // show returns the widget in front. The focus counts as in front when it is on that widget or
    // inside it.
    struct Case {
        const char* what;
        std::function<QWidget*()> show;
        // Shown by a held press or laid over by the screen, it leaves the
        // focus where it was until Tab.
        bool takesKeysAtOnce = true;
    };
    // Forty entries, the count at which OverlayTest expects a sheet to scroll its items.
    QStringList codes;
    for (int i = 0; i < 40; ++i)
        codes << QStringLiteral("代码%1").arg(i);
    const Case cases[] = {
        {"an alert",
         [] { return AlertView::showWithTitle("提示", "确定退出?", "取消", {"退出"}, {}); }},
        {"an action sheet in the screen's own view",
         [this] {
             auto* sheet = new ActionSheet("政治面貌", "取消", "", {"群众", "共青团员", "中共党员"}, {}, form->view());
             sheet->show();
             return sheet;
         }},
        {"a long list of codes in the screen's own view",
         [this, &codes] {
             auto* sheet = new ActionSheet("银行类型", "取消", "", codes, {}, form->view());
             sheet->show();
             return sheet;
         }},
        {"the edit menu shown by a held press",
         [this] {
             // Points the shared edit menu at the top 44 points of the form's list. The case
             // returns the menu view, because that is where the focus is looked for.
             EditMenu* menu = EditMenu::sharedMenu();
             menu->setMenuItems({{QStringLiteral("收藏"), [this] { log << QStringLiteral("collect"); }}});
             menu->setTargetRect(QRectF(0, 0, 375, 44), form->list);
             menu->setMenuVisible(true);
             return menu->menuView();
         },
         false},
        {"a list laid over the screen",
         [this] {
             auto* over = new View(nav->view());
             over->setGeometry(nav->view()->rect());
             // Marks the covering view as keeping the keyboard. The Tab loop then expects the
             // focus to stay within its list and its button.
             FocusChain::setKeepsKeyboard(over);
             auto* weeks = new TableView(TableViewStyle::Plain, over);
             // Reuses the form as the data source, so the covering list also has 30 rows.
             weeks->setDataSource(form);
             weeks->setFrame(QRectF(80, 80, 200, 250));
             auto* close = new Button(Button::Custom, over);
             close->setTitle(QStringLiteral("关闭"));
             close->setFrame(QRectF(0, 400, 375, 100));
             over->show();
             return over;
         },
         false},
        {"an action sheet",
         [] { return ActionSheet::showWithTitle("", "取消", "", {"拍照", "从相册获取"}, {}); }},
        {"a picker",
         [] {
             auto* picker = new ActionSheetPicker(QStringLiteral("提醒时间"));
             picker->setColumns({{"前一天", "当天"}, {"01 时", "02 时"}});
             picker->show();
             return picker;
         }},
        {"a pop-up",
         [] {
             auto* card = new QWidget;
             card->resize(200, 120);
             auto* close = new Button(Button::System, card);
             close->setTitle(QStringLiteral("关闭"));
             close->setFrame(QRectF(10, 10, 80, 40));
             return PopupPresenter::present(card, PopupPresenter::StyleAlert, false);
         }},
    };
    bool first = true;
    for (const Case& c : cases) {
        // If the Tab order no longer reaches other, the rest of the row would test the wrong
        // starting focus, so this stops the test.
        ASSERT_TRUE(keysOnTheOtherButton(first)) << c.what;
        // Becomes null if the overlay is deleted during the keys, instead of dangling when inFront
        // reads it.
        QPointer<QWidget> front = c.show();
        TestDriver::processEvents();
        ASSERT_TRUE(front) << c.what;
        const auto inFront = [&] {
            QWidget* focus = QApplication::focusWidget();
            return focus && (focus == front || front->isAncestorOf(focus));
        };
        // Cases marked false leave the focus on other until the first Tab, so only the Tab loop
        // checks them.
        if (c.takesKeysAtOnce)
            EXPECT_TRUE(inFront()) << c.what << ": it takes the keyboard when it comes";
        // Six Tabs, then six Shift-Tabs. Every step must keep the focus in front, so wrapping out
        // past the overlay's last or first control in either direction fails.
        for (Qt::KeyboardModifiers m : {Qt::NoModifier, Qt::ShiftModifier}) {
            for (int i = 0; i < 6; ++i) {
                key(Qt::Key_Tab, m);
                EXPECT_TRUE(inFront()) << c.what << (m ? " Shift-Tab " : " Tab ") << i << ": "
                                       << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                                       : "nothing");
            }
        }
        // With the focus in front, Space must not reach other, whose action would log "other".
        key(Qt::Key_Space);
        TestDriver::processEvents();
        EXPECT_FALSE(log.contains(QStringLiteral("other"))) << c.what;
    }
}

// What was in front gives the keys back to the control they were on when it
// came: closing the reminder picker leaves them on the row that opened it.
TEST_F(KeyboardRules, AClosedOverlayGivesTheKeysBack)
{
    struct Case {
        const char* what;
        std::function<void()> show;
        Qt::Key close;
    };
    const Case cases[] = {
        {"an alert closed with Esc", [] { AlertView::showWithTitle("确定退出?", "", "取消", {"退出"}, {}); }, Qt::Key_Escape},
        {"an alert closed with Return", [] { AlertView::showWithTitle("提示", "未检测到摄像头", "确定", {}, {}); }, Qt::Key_Return},
        {"a sheet in the screen's view, an item chosen",
         [this] { (new ActionSheet("政治面貌", "取消", "", {"群众", "共青团员"}, {}, form->view()))->show(); },
         Qt::Key_Return},
        {"a picker",
         [] {
             auto* picker = new ActionSheetPicker(QStringLiteral("提醒时间"));
             picker->setColumns({{"前一天", "当天"}, {"01 时", "02 时"}});
             picker->show();
         },
         Qt::Key_Escape},
        {"a pop-up", [] { PopupPresenter::present(new QWidget, PopupPresenter::StyleAlert, false); }, Qt::Key_Escape},
    };
    bool first = true;
    for (const Case& c : cases) {
        ASSERT_TRUE(keysOnTheOtherButton(first)) << c.what;
        c.show();
        TestDriver::processEvents();
        // Confirms that the overlay took the focus from other, so the later check proves the focus
        // was handed back rather than never moved.
        ASSERT_FALSE(form->other->hasFocus()) << c.what;
        // The closing key goes to whatever has the focus, which is expected to be the overlay.
        key(c.close);
        TestDriver::processEvents();
        EXPECT_TRUE(form->other->hasFocus()) << c.what << ": "
                                             << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                                             : "nothing");
        // The Return or Esc that closed the overlay must not also have pressed other.
        EXPECT_FALSE(log.contains(QStringLiteral("other"))) << c.what;
    }
}

// A screen that comes takes the keys where they are nowhere else: a new root
// at its first control, a pushed list on a row in view, so that the arrows
// and Return work at once; Esc brings them back to where they were.
TEST_F(KeyboardRules, AScreenThatComesTakesTheKeys)
{
    // SetUp's processEvents alone must have placed the focus in the root's field.
    EXPECT_EQ(QApplication::focusWidget(), form->field) << "a new root starts at its first control";

    QStringList listLog;
    auto* list = new FormScreen(&listLog);
    // A second FormScreen with its own log keeps its row selection apart from the form's log.
    form->other->addTarget([this, list] { nav->pushViewController(list, false); });
    TestDriver::type(form->field, QStringLiteral("x"));
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    key(Qt::Key_Space);
    TestDriver::processEvents();
    ASSERT_EQ(nav->topViewController(), list);
    // The pushed screen's field comes first, but its list takes the keys.
    EXPECT_EQ(QApplication::focusWidget(), list->list);
    // The pushed list took the focus on its first row, so one Down and Return select row 1.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(listLog, QStringList{QStringLiteral("row 1")});
    key(Qt::Key_Escape);
    TestDriver::processEvents();
    EXPECT_EQ(nav->viewControllers().size(), 1);
    // After Esc pops the list, the focus is expected back on other, which pushed it.
    EXPECT_TRUE(form->other->hasFocus());
}
