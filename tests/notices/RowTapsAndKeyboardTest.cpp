#include "tests/notices/ConversationFixture.h"

#include "core/UIViewNIB.h"
#include "notices/QMMessageBubbleView.h"
#include "notices/QMMessageTableViewCell.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/controls/Button.h"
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
