#include "tests/notices/ConversationFixture.h"

#include "core/UIViewNIB.h"
#include "notices/QMMessageBubbleView.h"
#include "notices/QMMessageTableViewCell.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/FocusRing.h"
#include "platform/ui/controls/RichTextView.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/conversation/ConversationViews.h"
#include "platform/ui/conversation/MessageTableView.h"
#include "platform/ui/conversation/MessageTextFormatter.h"
#include "platform/ui/kernel/Keyboard.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/overlays/EditMenu.h"
#include "platform/ui/testing/TestDriver.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using platform::TestDriver;

namespace {

std::string joined(const QStringList& list)
{
    return list.join(QStringLiteral(" | ")).toStdString();
}

MessageList rowsOfEveryTapKind(const QDateTime& start)
{
    QPixmap red(40, 40);
    red.fill(Qt::red);
    auto receiving = [](QMMessagePtr m) {
        m->bubbleMessageType = QMBubbleMessageTypeReceiving;
        return m;
    };
    return {
        receiving(QMMessage::initWithText(QStringLiteral("明天班会"), QStringLiteral("教务处"), start)),
        receiving(QMMessage::initWithText(QStringLiteral("选课开放"), QStringLiteral("教务处"),
                                          {{"type", "url"}, {"value", "https://campus.example.edu"}},
                                          QStringLiteral("立即查看"), start.addSecs(1))),
        receiving(QMMessage::initWithPhoto(platform::Image(red), QString(), QString(), QStringLiteral("教务处"),
                                           start.addSecs(2))),
        receiving(QMMessage::initWithVoicePath(QString(), QString(), QStringLiteral("3"), QStringLiteral("教务处"),
                                               start.addSecs(3), false)),
    };
}

QMMessageTableViewCell* rowAt(platform::TableView* table, int row)
{
    table->scrollToRowAtIndexPath(platform::IndexPath(0, row), platform::TableViewScrollPosition::Middle, false);
    TestDriver::processEvents();
    return qobject_cast<QMMessageTableViewCell*>(table->cellForRowAtIndexPath(platform::IndexPath(0, row)));
}

} // namespace

// Every way a row reports a touch, through the window as a click arrives.
TEST_F(ConversationTest, RowTapsReachTheScreen)
{
    auto* screen = open(QSize(375, 667), rowsOfEveryTapKind(base()));
    auto* table = screen->messageTableView();

    struct Case {
        const char* what;
        int row;
        std::function<QWidget*(QMMessageTableViewCell*)> target;
        int taps;
        qint64 msecsBetween;
        QStringList expected;
    };
    auto bubble = [](QMMessageTableViewCell* c) -> QWidget* { return c->messageBubbleView()->bubbleImageView(); };
    auto text = [](QMMessageTableViewCell* c) -> QWidget* { return c->messageBubbleView()->displayTextView(); };
    const Case cases[] = {
        {"double tap on a text bubble", 0, text, 2, 100, {"double 0"}},
        {"single tap on a text bubble", 0, text, 1, 0, {}},
        {"two taps too far apart", 0, text, 2, 600, {}},
        {"double tap on an action bubble", 1, bubble, 2, 100, {"double 1"}},
        {"the action button", 1, [](QMMessageTableViewCell* c) -> QWidget* { return c->messageBubbleView()->actionBtn(); },
         1, 0, {"action 1"}},
        {"tap on a photo", 2, [](QMMessageTableViewCell* c) -> QWidget* {
             return c->messageBubbleView()->bubblePhotoImageView();
         }, 1, 0, {"media 2"}},
        {"tap on a voice bubble", 3, bubble, 1, 0, {"media 3"}},
        {"tap on the avatar", 3, [](QMMessageTableViewCell* c) -> QWidget* { return c->avatarButton(); }, 1, 0,
         {"avatar 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Clock::advance(1000);   // no tap of the previous case counts as a first tap
        screen->events.clear();
        QMMessageTableViewCell* cell = rowAt(table, c.row);
        ASSERT_TRUE(cell);
        QWidget* target = c.target(cell);
        ASSERT_TRUE(target && target->isVisible());
        for (int i = 0; i < c.taps; ++i) {
            if (i)
                platform::Clock::advance(c.msecsBetween);
            ASSERT_TRUE(TestDriver::tap(target));
        }
        EXPECT_EQ(joined(screen->events), joined(c.expected));
    }
}

TEST_F(ConversationTest, TapOnARowHidesTheMenu)
{
    auto* screen = open(QSize(375, 667), rowsOfEveryTapKind(base()));
    auto* table = screen->messageTableView();
    auto* menu = platform::EditMenu::sharedMenu();
    ASSERT_TRUE(TestDriver::longPress(rowAt(table, 0)));
    ASSERT_TRUE(menu->isMenuVisible());
    QMMessageTableViewCell* photoRow = rowAt(table, 2);
    ASSERT_TRUE(TestDriver::tap(photoRow->messageBubbleView()->bubblePhotoImageView()));
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_EQ(joined(screen->events), "media 2");
}

TEST(RichTextLinks, ATapOnALinkReportsItsAddressAndElsewhereNothing)
{
    platform::Window window(QSize(375, 667));
    window.makeKeyAndVisible();
    auto* screen = new platform::ViewController();
    window.setRootViewController(screen);
    auto* view = new platform::RichTextView(screen->view());
    const QString text = QStringLiteral("详见 https://campus.example.edu/n/42 或致电 13800138000");
    view->setAttributedText(platform::MessageTextFormatter::attributedText(text));
    platform::RichTextStyle style;
    style.font = QFont(QStringLiteral("sans"), 16);
    view->setStyle(style);
    view->setGeometry(20, 100, 300, 80);
    view->show();
    QList<QUrl> tapped;
    view->onLinkTapped = [&](const QUrl& url) { tapped << url; };

    auto pointOf = [&](int position) {
        auto doc = platform::layoutRichText(view->attributedText(), view->style(), view->width());
        doc->documentLayout()->documentSize();   // lays the blocks out
        const QTextLine line = doc->firstBlock().layout()->lineForTextPosition(position);
        EXPECT_TRUE(line.isValid());
        const QPointF p(line.cursorToX(position) + 2, line.y() + line.height() / 2);
        return view->mapTo(&window, p.toPoint());
    };
    ASSERT_TRUE(TestDriver::tapAt(&window, pointOf(text.indexOf("campus"))));
    ASSERT_EQ(tapped.size(), 1);
    EXPECT_EQ(tapped.first(), QUrl("https://campus.example.edu/n/42"));
    ASSERT_TRUE(TestDriver::tapAt(&window, pointOf(0)));
    EXPECT_EQ(tapped.size(), 1);
}

// The table reports the keyboard only while it tracks it, and a screen that
// goes under another one stops tracking.
TEST_F(ConversationTest, TableReportsTheKeyboardWhileTracking)
{
    auto* screen = open(QSize(375, 667), texts(3, base(), 60));
    auto* table = screen->messageTableView();
    auto* field = new platform::TextField(screen->view());
    field->setGeometry(10, 620, 300, 40);
    field->show();
    QStringList reports;
    table->keyboardWillChange = [&](const QRectF& frame, quint64, double duration, bool showing) {
        reports << QStringLiteral("will %1 %2 %3").arg(showing ? "show" : "hide").arg(frame.top()).arg(duration);
    };
    table->keyboardDidChange = [&](bool shown) { reports << QStringLiteral("did %1").arg(shown ? "show" : "hide"); };
    table->setInputBarHeight(45);
    // A screen with an input bar ends editing on a background tap.
    setupForDismissKeyboard(screen);

    auto editAndLeave = [&] {
        reports.clear();
        EXPECT_TRUE(TestDriver::tap(field));
        EXPECT_TRUE(TestDriver::tapAt(table->window(), QPoint(187, 300)));   // a background tap ends editing
        return joined(reports);
    };
    EXPECT_EQ(editAndLeave(), "") << "not tracking yet";

    table->beginTrackingKeyboard();
    table->beginTrackingKeyboard();   // twice still reports once
    EXPECT_EQ(editAndLeave(), "will show 451 0.25 | did show | will hide 667 0.25 | did hide");

    table->endTrackingKeyboard();
    EXPECT_EQ(editAndLeave(), "");

    // Going under a pushed screen stops the tracking.
    auto* lower = QMMessageTableViewController::create<TestConversation>();
    auto* nav = new platform::NavigationController(lower);
    m_window->setRootViewController(nav);
    TestDriver::processEvents();
    lower->messageTableView()->beginTrackingKeyboard();
    nav->pushViewController(new platform::ViewController(), false);
    TestDriver::processEvents();
    EXPECT_FALSE(lower->messageTableView()->isTrackingKeyboard());
}

// A press on a text bubble is a press on its row: held, it shows the row's
// menu (plain text and text with an action button alike); a drag from it
// scrolls the conversation. Neither counts as a tap on the bubble.
TEST_F(ConversationTest, APressOnABubbleHoldsAndDragsAsTheRowDoes)
{
    MessageList rows = rowsOfEveryTapKind(base());
    rows += texts(20, base().addSecs(100), 60);
    auto* screen = open(QSize(375, 667), rows);
    auto* table = screen->messageTableView();
    auto* menu = platform::EditMenu::sharedMenu();
    auto centreOf = [](QWidget* v) { return v->mapTo(v->window(), v->rect().center()); };
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        screen->events.clear();
        menu->setMenuVisible(false);
        QMMessageTableViewCell* cell = rowAt(table, row);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(TestDriver::longPress(cell->messageBubbleView()->displayTextView()));
        ASSERT_TRUE(menu->isMenuVisible());
        EXPECT_EQ(menu->targetView(), cell);
        ASSERT_TRUE(TestDriver::tapText(QStringLiteral("收藏")));
        ASSERT_FALSE(screen->favourites.isEmpty());
        EXPECT_EQ(screen->favourites.last().row, row);

        cell = rowAt(table, row);
        const QPoint start = centreOf(cell->messageBubbleView()->displayTextView());
        const double before = table->contentOffset().y();
        ASSERT_TRUE(TestDriver::swipe(table->window(), start, start - QPoint(0, 120)));
        EXPECT_NEAR(table->contentOffset().y(), before + 120, 3);
        EXPECT_EQ(joined(screen->events), "") << "a held press or a drag is no tap";
    }
}

// An article card leaves the pointer to the table as a bubble does: a drag
// that starts on it scrolls the conversation and opens nothing; a click on it
// still opens it, and the card shows pressed while it is held.
TEST_F(ConversationTest, ADragFromAnArticleCardScrollsTheConversation)
{
    MessageList rows = TestConversation::everyKind(base());
    rows += texts(20, base().addSecs(2000), 60);
    auto* screen = open(QSize(375, 667), rows);
    auto* table = screen->messageTableView();
    auto cardAt = [&] {
        table->scrollToRowAtIndexPath(platform::IndexPath(0, 2), platform::TableViewScrollPosition::Middle, false);
        TestDriver::processEvents();
        auto* cell = qobject_cast<KXMessageTableViewCell*>(table->cellForRowAtIndexPath(platform::IndexPath(0, 2)));
        return cell ? cell->bgBtn() : nullptr;
    };
    for (const int dy : {-120, 80}) {
        SCOPED_TRACE(dy);
        QWidget* card = cardAt();
        ASSERT_TRUE(card);
        screen->events.clear();
        const QPoint start = card->mapTo(m_window.get(), card->rect().center());
        const double before = table->contentOffset().y();
        ASSERT_TRUE(TestDriver::swipe(m_window.get(), start, start + QPoint(0, dy)));
        EXPECT_NEAR(table->contentOffset().y(), before - dy, 3);
        EXPECT_EQ(joined(screen->events), "") << "a drag is no tap on the card";
    }
    auto* card = static_cast<platform::Button*>(cardAt());
    screen->events.clear();
    const QPoint centre = card->mapTo(m_window.get(), card->rect().center());
    TestDriver::mousePress(m_window.get(), centre);
    EXPECT_TRUE(card->isDown());
    TestDriver::mouseRelease(m_window.get(), centre);
    EXPECT_FALSE(card->isDown());
    EXPECT_EQ(joined(screen->events), "card 2");
}

// A menu shown by a held press leaves the keys where they were: Esc then
// closes the menu and keeps the screen, and a screen that goes (Alt+Left)
// takes its menu along.
TEST_F(ConversationTest, AHeldPressMenuClosesOnEscAndGoesWithItsScreen)
{
    open(QSize(375, 667), texts(3, base(), 60));
    auto* conversation = QMMessageTableViewController::create<TestConversation>();
    conversation->messages() = texts(3, base(), 60);
    auto* nav = new platform::NavigationController(new platform::ViewController);
    m_window->setRootViewController(nav);
    nav->pushViewController(conversation, false);
    conversation->messageTableView()->reloadData();
    TestDriver::processEvents();
    auto* menu = platform::EditMenu::sharedMenu();
    auto holdOnABubble = [&] {
        QMMessageTableViewCell* cell = rowAt(conversation->messageTableView(), 0);
        return cell && TestDriver::longPress(cell->messageBubbleView()->displayTextView()) && menu->isMenuVisible();
    };

    ASSERT_TRUE(holdOnABubble());
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Escape));
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_FALSE(TestDriver::findByText(QStringLiteral("收藏"), m_window.get()));
    EXPECT_EQ(nav->topViewController(), conversation) << "Esc closed the menu, not the screen";

    ASSERT_TRUE(holdOnABubble());
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Left, Qt::AltModifier));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return !nav->isTransitioning() && nav->viewControllers().size() == 1; }));
    TestDriver::processEvents();
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_FALSE(TestDriver::findByText(QStringLiteral("收藏"), m_window.get())) << "the menu stayed over the screen below";
}

// The keys come back to what is on screen: a list that gets the keys again
// when a screen pushed over it goes (Esc) stays where the student scrolled it
// to, and the row in view takes the keys.
TEST_F(ConversationTest, FocusComingBackKeepsTheListWhereItIsRead)
{
    open(QSize(375, 667), {});
    auto* conversation = QMMessageTableViewController::create<TestConversation>();
    conversation->messages() = texts(40, base(), 60);
    auto* nav = new platform::NavigationController(new platform::ViewController);
    m_window->setRootViewController(nav);
    nav->pushViewController(conversation, false);
    auto* table = conversation->messageTableView();
    table->reloadData();
    conversation->scrollToBottomAnimated(false);
    TestDriver::processEvents();
    for (int i = 0; i < 20 && !table->hasFocus(); ++i)
        TestDriver::pressKey(Qt::Key_Tab);
    ASSERT_TRUE(table->hasFocus());
    const platform::IndexPath first = table->keyboardRow();
    ASSERT_TRUE(first.isValid());
    const QPoint middle = table->mapTo(table->window(), table->rect().center());
    for (int turn = 0; turn < 6; ++turn)
        ASSERT_TRUE(TestDriver::wheel(table->window(), middle, QPoint(0, 360)));
    TestDriver::processEvents();
    const double read = table->contentOffset().y();
    ASSERT_FALSE(table->indexPathsForVisibleRows().contains(first)) << "the wheel did not scroll far enough";

    nav->pushViewController(new platform::ViewController, false);
    TestDriver::processEvents();
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Escape));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return !nav->isTransitioning() && nav->topViewController() == conversation; }));
    TestDriver::processEvents();
    ASSERT_TRUE(table->hasFocus()) << "the keys did not come back to the list";
    EXPECT_NEAR(table->contentOffset().y(), read, 1) << "the list jumped back to the row it had the keys on";
    EXPECT_TRUE(table->indexPathsForVisibleRows().contains(table->keyboardRow()));
}

// Page Up or Home while no list has the keys moves the conversation in the
// window's middle, and at its top asks for older messages as a pull does,
// even when its few messages do not scroll.
TEST_F(ConversationTest, PageUpWithoutTheKeysOnTheListAsksForOlderMessages)
{
    struct Case { int messages; Qt::Key key; int asks; };
    const Case cases[] = {
        {3, Qt::Key_PageUp, 1},
        {3, Qt::Key_Home, 1},
        {40, Qt::Key_PageUp, 0},   // a page up from the newest: not at the top yet
        {40, Qt::Key_Home, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.messages << " messages, key " << c.key);
        auto* screen = open(QSize(375, 667), texts(c.messages, base(), 60));
        // The list takes the keys as the screen opens; here they went
        // elsewhere, which a test can only say directly.
        screen->messageTableView()->clearFocus();
        ASSERT_FALSE(screen->messageTableView()->hasFocus());
        const double before = screen->messageTableView()->contentOffset().y();
        ASSERT_TRUE(TestDriver::pressKey(c.key));
        EXPECT_EQ(screen->loadRequests, c.asks);
        if (c.messages > 3)
            EXPECT_LT(screen->messageTableView()->contentOffset().y(), before) << "the list did not move";
    }
}

// The rows by keys: Return opens what a double tap (a text) or a tap (a card,
// a picture) opens; the menu key or Shift+F10 shows the long-press menu,
// whose item then takes the keys; Page Up or Home at the top asks for older
// messages as a pull does.
TEST_F(ConversationTest, RowsByKeys)
{
    auto* screen = open(QSize(375, 667), TestConversation::everyKind(base()));
    auto* table = screen->messageTableView();
    auto* menu = platform::EditMenu::sharedMenu();
    // The keys start on the list as after Tab reached it (reaching a list by
    // Tab is the table's own test); the arrows then choose the row. The list
    // took the keys as the screen opened, by no key, so they are given again.
    table->clearFocus();
    table->setFocus(Qt::TabFocusReason);
    auto toRow = [&](int row) {
        for (int i = 0; i < 20 && table->keyboardRow().row != row; ++i)
            TestDriver::pressKey(table->keyboardRow().row < row ? Qt::Key_Down : Qt::Key_Up);
        return table->keyboardRow().row == row;
    };
    struct Case {
        const char* what;
        int row;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList events;
        Qt::Key choose;   // the key that chooses the menu's item; none: no menu
    };
    const Case cases[] = {
        {"Return on a text", 0, Qt::Key_Return, Qt::NoModifier, {"double 0"}, Qt::Key_unknown},
        {"Return on a text with a button", 1, Qt::Key_Enter, Qt::KeypadModifier, {"double 1"}, Qt::Key_unknown},
        {"Return on an article card", 2, Qt::Key_Return, Qt::NoModifier, {"card 2"}, Qt::Key_unknown},
        {"Return on a picture", 5, Qt::Key_Return, Qt::NoModifier, {"media 5"}, Qt::Key_unknown},
        {"menu key on a text, Space", 0, Qt::Key_Menu, Qt::NoModifier, {}, Qt::Key_Space},
        {"Shift+F10 on a text with a button, Return", 1, Qt::Key_F10, Qt::ShiftModifier, {}, Qt::Key_Return},
        {"menu key on an article card", 2, Qt::Key_Menu, Qt::NoModifier, {}, Qt::Key_Space},
        {"menu key on the student's own text", 4, Qt::Key_Menu, Qt::NoModifier, {}, Qt::Key_unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->events.clear();
        screen->favourites.clear();
        ASSERT_TRUE(toRow(c.row));
        ASSERT_TRUE(TestDriver::pressKey(c.key, c.modifiers));
        EXPECT_EQ(joined(screen->events), joined(c.events));
        EXPECT_EQ(menu->isMenuVisible(), c.choose != Qt::Key_unknown);
        if (!menu->isMenuVisible())
            continue;
        EXPECT_TRUE(menu->menuView()->isAncestorOf(QApplication::focusWidget()));
        ASSERT_TRUE(TestDriver::pressKey(c.choose));
        EXPECT_FALSE(menu->isMenuVisible());
        ASSERT_EQ(screen->favourites.size(), 1);
        EXPECT_EQ(screen->favourites.first().row, c.row);
        EXPECT_TRUE(table->hasFocus()) << "the keys are back on the rows";
    }

    // The card itself reached by Tab opens on Return.
    QWidget* card = static_cast<KXMessageTableViewCell*>(table->cellForRowAtIndexPath(platform::IndexPath(0, 2)))->bgBtn();
    for (int i = 0; i < 30 && QApplication::focusWidget() != card; ++i)
        TestDriver::pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), card);
    screen->events.clear();
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Return));
    EXPECT_EQ(joined(screen->events), "card 2");

    for (Qt::Key key : {Qt::Key_PageUp, Qt::Key_Home}) {
        SCOPED_TRACE(key);
        table->setFocus(Qt::TabFocusReason);
        table->setContentOffset(QPointF(0, 34));   // at the top, where a student scrolled to
        const int before = screen->loadRequests;
        ASSERT_TRUE(TestDriver::pressKey(key));
        EXPECT_EQ(screen->loadRequests, before + 1);
        screen->setLoadingMoreMessage(false);
    }
}

// Home or Page Up at the top loads older messages with the keys still on the
// row the student was on: its message keeps the ring, drawn round it at once,
// and the arrows go on from it into the older rows.
TEST_F(ConversationTest, OlderMessagesByKeyKeepTheKeysOnTheRow)
{
    auto* screen = open(QSize(375, 667), texts(12, base(), 60));
    auto* table = screen->messageTableView();
    for (int i = 0; i < 20 && !table->hasFocus(); ++i)
        TestDriver::pressKey(Qt::Key_Tab);
    ASSERT_TRUE(table->hasFocus());
    for (const Qt::Key key : {Qt::Key_Home, Qt::Key_PageUp}) {
        SCOPED_TRACE(key);
        for (int i = 0; i < 40 && table->keyboardRow().row > 0; ++i)
            TestDriver::pressKey(Qt::Key_Up);
        ASSERT_EQ(table->keyboardRow().row, 0);
        const ConversationRecordPtr onRow = screen->messages().first();
        const int asked = screen->loadRequests;
        ASSERT_TRUE(TestDriver::pressKey(key));
        ASSERT_EQ(screen->loadRequests, asked + 1);
        // The older page, as the screen's reply brings it.
        screen->insertOldMessages(texts(5, onRow->timestamp().addSecs(-3000), 60),
                                  [screen] { screen->setLoadingMoreMessage(false); });
        waitForListChanges();
        EXPECT_TRUE(table->hasFocus()) << "the keys left the conversation";
        EXPECT_EQ(table->keyboardRow().row, 5);
        EXPECT_TRUE(screen->messages().value(table->keyboardRow().row) == onRow) << "the ring moved to another message";
        // The ring is drawn round that row at once, not at the next key.
        auto* ring = table->contentView()->findChild<platform::FocusRing*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(ring);
        EXPECT_TRUE(ring->isVisible());
        EXPECT_EQ(ring->geometry(), table->rectForRowAtIndexPath(table->keyboardRow()).toRect());
        ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Up));
        EXPECT_EQ(table->keyboardRow().row, 4) << "the arrows stopped";
    }
}

// A photo fills its 140 × 140 bubble at its own proportions, its overflow
// cut off: a wide picture loses its ends, a tall one its top and bottom,
// and neither is squashed into the square.
TEST_F(ConversationTest, APhotoFillsItsBubbleAtItsOwnProportions)
{
    // Three bands across the long side; the middle one is exactly what a
    // square cut from the middle shows.
    auto banded = [](QSize size, bool wide) {
        QImage picture(size, QImage::Format_RGB32);
        QPainter p(&picture);
        const int side = wide ? size.width() : size.height();
        const QColor bands[] = {Qt::green, Qt::red, Qt::blue};
        for (int i = 0; i < 3; ++i) {
            const int from = i == 0 ? 0 : i == 1 ? side / 4 : side * 3 / 4;
            const int to = i == 0 ? side / 4 : i == 1 ? side * 3 / 4 : side;
            p.fillRect(wide ? QRect(from, 0, to - from, size.height()) : QRect(0, from, size.width(), to - from),
                       bands[i]);
        }
        return QPixmap::fromImage(picture);
    };
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide" : "tall");
        const QPixmap picture = banded(wide ? QSize(280, 140) : QSize(140, 280), wide);
        auto message = QMMessage::initWithPhoto(platform::Image(picture), QString(), QString(), QStringLiteral("我"), base());
        auto* screen = open(QSize(375, 667), {message});
        QMMessageTableViewCell* cell = rowAt(screen->messageTableView(), 0);
        ASSERT_TRUE(cell);
        QWidget* photo = cell->messageBubbleView()->bubblePhotoImageView();
        ASSERT_EQ(photo->size(), QSize(140, 140));
        const QImage shown = photo->grab().toImage();
        const int scale = int(shown.width() / photo->width());
        // Inside the rounded corners and away from the sender's point.
        for (const QPoint& at : {QPoint(20, 70), QPoint(120, 70), QPoint(70, 12), QPoint(70, 128)}) {
            const QColor c = shown.pixelColor(at * scale);
            EXPECT_GT(c.red(), 200) << at.x() << "," << at.y() << " shows another band";
            EXPECT_LT(c.green() + c.blue(), 60) << at.x() << "," << at.y();
        }
        delete m_screen;
    }
}
