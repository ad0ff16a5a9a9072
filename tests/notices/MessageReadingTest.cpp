// What a screen reader finds in a conversation: every row read as a sighted
// student reads it, pressed as a tap on it acts, its buttons pressable.
#include "tests/notices/ConversationFixture.h"

#include "notices/QMMessageTableViewCell.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <algorithm>

using platform::TestDriver;

namespace {

QList<QAccessibleInterface*> shownRows(QWidget* window)
{
    QList<QAccessibleInterface*> rows;
    for (QAccessibleInterface* i : testsupport::accessibleTree(window))
        if (i->role() == QAccessible::ListItem && !i->state().invisible)
            rows << i;
    // In the order they are read on screen, top to bottom.
    std::sort(rows.begin(), rows.end(),
              [](QAccessibleInterface* a, QAccessibleInterface* b) { return a->rect().top() < b->rect().top(); });
    return rows;
}

QStringList childNames(QAccessibleInterface* row)
{
    QStringList names;
    for (int i = 0; i < row->childCount(); ++i)
        names << row->child(i)->text(QAccessible::Name);
    return names;
}

void press(QAccessibleInterface* iface)
{
    ASSERT_TRUE(iface->actionInterface());
    ASSERT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    TestDriver::processEvents();
}

} // namespace

TEST_F(ConversationTest, EveryRowReadsWhatItShowsAndPressesAsItsTap)
{
    const MessageList messages = TestConversation::everyKind(base());
    // Tall enough for every row to be on screen at once.
    TestConversation* screen = open(QSize(375, 2400), messages);
    waitForListChanges();

    const QString first = std::static_pointer_cast<QMMessage>(messages[0])->text;
    const struct {
        QString reads;     // the row's name starts so
        QStringList buttons;
        QString pressed;   // what Press on the row did ("" nothing)
    } expected[] = {
        {first + QStringLiteral(", ") + messageMinuteDescription(messages[0]->timestamp()), {"头像"}, "double 0"},
        {QStringLiteral("选课系统将于 2026-12-20 开放。"), {"头像", "立即查看"}, "double 1"},
        {QStringLiteral("关于寒假放假安排的通知, 根据校历，本学期期末考试结束后开始放寒假，请同学们做好离校准备。"),
         {"关于寒假放假安排的通知"}, "card 2"},
        {QStringLiteral("撤回了一条通知"), {}, ""},
        {QStringLiteral("收到，谢谢老师"), {"头像"}, "double 4"},
        {QStringLiteral("图片"), {"头像"}, "media 5"},
        {QStringLiteral("语音 12秒"), {"头像"}, "media 6"},
        {QStringLiteral("视频"), {"头像"}, "media 7"},
        {QStringLiteral("位置 图书馆东门"), {"头像"}, "media 8"},
        {QStringLiteral("表情"), {"头像"}, "media 9"},
    };
    const QList<QAccessibleInterface*> rows = shownRows(m_window.get());
    ASSERT_EQ(rows.size(), qsizetype(std::size(expected)));
    for (int i = 0; i < rows.size(); ++i) {
        const auto& e = expected[i];
        const QString name = rows[i]->text(QAccessible::Name);
        EXPECT_TRUE(name.startsWith(e.reads)) << i << ": " << name.toStdString();
        EXPECT_EQ(childNames(rows[i]), e.buttons) << i;
        screen->events.clear();
        press(rows[i]);
        EXPECT_EQ(screen->events.join(QLatin1Char(' ')), e.pressed) << i;
    }

    // The row's text is there to read piece by piece, the whole of it.
    QAccessibleTextInterface* text = rows[0]->textInterface();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->text(0, text->characterCount()).contains(first));
    int start = -1, end = -1;
    EXPECT_EQ(text->textAtOffset(0, QAccessible::CharBoundary, &start, &end), first.left(1));

    // The buttons inside the rows act, each for its own row.
    const struct {
        int row;
        QString button;
        QString pressed;
    } buttons[] = {{0, "头像", "avatar 0"}, {1, "立即查看", "action 1"}, {5, "头像", "avatar 5"}};
    for (const auto& b : buttons) {
        QAccessibleInterface* row = shownRows(m_window.get()).value(b.row);
        ASSERT_TRUE(row);
        const int at = int(childNames(row).indexOf(b.button));
        ASSERT_GE(at, 0) << b.button.toStdString();
        EXPECT_EQ(row->child(at)->parent(), row);
        screen->events.clear();
        press(row->child(at));
        EXPECT_EQ(screen->events, QStringList{b.pressed});
    }
}

// What a held press offers on a row ("收藏") is an action of the row itself,
// beside Press, for the rows whose menu offers it.
TEST_F(ConversationTest, StoringIsAnActionOfTheRowsThatOfferIt)
{
    TestConversation* screen = open(QSize(375, 2400), TestConversation::everyKind(base()));
    waitForListChanges();
    const QList<QAccessibleInterface*> rows = shownRows(m_window.get());
    ASSERT_EQ(rows.size(), 10);
    const QString store = QStringLiteral("收藏");
    // 3: withdrawn; 4: the student's own text, which has no menu.
    const QList<int> offering{0, 1, 2, 5, 6, 7, 8, 9};
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(rows[i]->actionInterface());
        const QStringList names = rows[i]->actionInterface()->actionNames();
        EXPECT_TRUE(names.contains(QAccessibleActionInterface::pressAction()));
        EXPECT_EQ(names.contains(store), offering.contains(i)) << names.join(", ").toStdString();
        screen->favourites.clear();
        screen->events.clear();
        rows[i]->actionInterface()->doAction(store);
        TestDriver::processEvents();
        if (offering.contains(i)) {
            ASSERT_EQ(screen->favourites.size(), 1);
            EXPECT_EQ(screen->favourites.first().row, i);
        } else {
            EXPECT_TRUE(screen->favourites.isEmpty());
        }
        EXPECT_TRUE(screen->events.isEmpty()) << "storing opened the row";
    }
}
