/*
 * Builds the conversation fixtures: sample message lists and a window that shows a
 * TestConversation. SetUp turns animation off and sets the manual clock to one hour after base(),
 * so shown times never depend on the real time. open() sizes a new window, makes the screen its
 * root, loads the given messages and scrolls to the bottom. TearDown deletes the screen, then the
 * window, drains events and gives the clock back.
 */
#include "tests/notices/ConversationFixture.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"

#include <QColor>
#include <QPixmap>
#include <QTimeZone>

MessageList TestConversation::everyKind(const QDateTime& start)
{
    // at(i) is start plus i*100 seconds, so at(4) is 400 s after start; the skipped indices widen
    // some neighbours' gaps.
    auto at = [&](int i) { return start.addSecs(i * 100); };
    QPixmap red(40, 40);
    red.fill(QColor(0xe0, 0x60, 0x50));
    QPixmap avatar(40, 40);
    avatar.fill(QColor(0x3d, 0x8b, 0xd9));
    MessageList list;
    // Marks the message as received and gives it the blue avatar before appending; messages
    // appended directly keep the bubble type they were created with.
    auto notice = [&](QMMessagePtr m) {
        m->bubbleMessageType = QMBubbleMessageTypeReceiving;
        m->avatar = platform::Image(avatar);
        list.append(m);
    };
    notice(QMMessage::initWithText(QStringLiteral("明天上午 9:00 在图书馆报告厅召开班会，详见 https://campus.example.edu/n/42 ，"
                                                  "联系电话 13800138000。"),
                                   QStringLiteral("教务处"), at(0)));
    notice(QMMessage::initWithText(QStringLiteral("选课系统将于 2026-12-20 开放。"), QStringLiteral("教务处"),
                                   {{"type", "url"}, {"value", "https://campus.example.edu"}, {"label", "选课"}},
                                   QStringLiteral("立即查看"), at(1)));
    list.append(std::make_shared<KXMessage>(QStringLiteral("关于寒假放假安排的通知"),
                                            QStringLiteral("根据校历，本学期期末考试结束后开始放寒假，请同学们做好离校准备。"),
                                            QString(), at(4)));
    list.append(std::make_shared<KXWithdrawMessage>(at(5)));
    auto mine = QMMessage::initWithText(QStringLiteral("收到，谢谢老师"), QStringLiteral("我"), at(8));
    // The own reply refuses long touches, so LongPressMenus-style checks expect no menu on such a
    // row.
    mine->cantLongTouch = true;
    list.append(mine);
    notice(QMMessage::initWithPhoto(platform::Image(red), QString(), QString(), QStringLiteral("教务处"), at(9)));
    notice(QMMessage::initWithVoicePath(QString(), QString(), QStringLiteral("12"), QStringLiteral("教务处"), at(10),
                                        false));
    list.append(QMMessage::initWithVideoConverPhoto(platform::Image(red), QString(), QString(), QStringLiteral("我"),
                                                    at(13)));
    notice(QMMessage::initWithLocalPositionPhoto(platform::Image(red), QStringLiteral("图书馆东门"), QMGeoLocation{31, 121},
                                                 QStringLiteral("教务处"), at(14)));
    notice(QMMessage::initWithEmotionPath(QString(), QStringLiteral("教务处"), at(15)));
    return list;
}

void ConversationTest::SetUp()
{
    platform::Animation::setEnabled(false);
    // The clock starts at 10:00 on the base day, one hour after every default message time.
    platform::Clock::setManual(base().addSecs(3600).toMSecsSinceEpoch());
}

void ConversationTest::TearDown()
{
    // m_screen is a QPointer, so a screen a test already deleted is null here and the delete does
    // nothing.
    delete m_screen;
    m_window.reset();
    platform::TestDriver::processEvents();
    platform::Clock::reset();
}

TestConversation* ConversationTest::open(const QSize& screen, const MessageList& messages)
{
    platform::Window::setDefaultSize(screen);
    m_window = std::make_unique<platform::Window>(screen);
    m_window->makeKeyAndVisible();
    m_screen = QMMessageTableViewController::create<TestConversation>();
    m_screen->messages() = messages;
    m_window->setRootViewController(m_screen);
    // The messages were assigned straight into the list, so the table must reload before scrolling
    // to the bottom.
    m_screen->messageTableView()->reloadData();
    m_screen->scrollToBottomAnimated(false);
    platform::TestDriver::processEvents();
    return m_screen;
}

void ConversationTest::waitForListChanges()
{
    // Fails the test if list changes stay pending; one more event pass after they end.
    ASSERT_TRUE(platform::TestDriver::waitUntil([this] { return !m_screen->hasPendingListChanges(); }));
    platform::TestDriver::processEvents();
}

QDateTime ConversationTest::base()
{
    return QDateTime(QDate(2026, 12, 10), QTime(9, 0), platform::Clock::timeZone());
}

MessageList ConversationTest::texts(int count, const QDateTime& start, int secondsApart)
{
    MessageList list;
    for (int i = 0; i < count; ++i) {
        // The qint64 cast keeps i*secondsApart from overflowing int; texts(10, base()-5000 s, 400)
        // spans base()-5000 s to base()-1400 s.
        auto m = QMMessage::initWithText(QStringLiteral("第 %1 条通知").arg(i), QStringLiteral("教务处"),
                                         start.addSecs(qint64(i) * secondsApart));
        m->bubbleMessageType = QMBubbleMessageTypeReceiving;
        list.append(m);
    }
    return list;
}
