// The conversation's input bar and share panel, driven by mouse and keys:
// the bar grows with the text up to its maximum and shrinks back, follows
// the keyboard but not while the share panel is up, and keeps to the bottom
// edge of a small window.
#include "tests/notices/ConversationFixture.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Keyboard.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/conversation/ShareMenuView.h"
#include "platform/ui/testing/TestDriver.h"

using platform::TestDriver;

class InputBar : public ConversationTest {
protected:
    void SetUp() override
    {
        ConversationTest::SetUp();
        TestConversation::withInputBar = true;
    }
    void TearDown() override
    {
        TestConversation::withInputBar = false;
        ConversationTest::TearDown();
    }
    static QRectF barFrame(TestConversation* screen) { return QRectF(screen->messageInputView()->geometry()); }
    static double viewHeight(TestConversation* screen) { return screen->view()->height(); }
    static double bottomInset(TestConversation* screen)
    {
        return screen->messageTableView()->contentInset().bottom();
    }
};

TEST_F(InputBar, GrowsWithTheTextUpToItsMaximumAndShrinksBack)
{
    TestConversation* screen = open(QSize(375, 667), texts(6, base(), 60));
    platform::MessageInputTextView* text = screen->messageInputView()->inputTextView();
    ASSERT_TRUE(TestDriver::tap(text));
    const double H = viewHeight(screen);
    // The keyboard is up and the bar sits on it.
    EXPECT_EQ(screen->textViewInputViewType(), TestConversation::QMInputViewTypeText);
    EXPECT_EQ(barFrame(screen), QRectF(0, H - 216 - 45, 375, 45));
    const double first = screen->previousTextViewContentHeight();
    ASSERT_GT(first, 0);
    const double maxText = platform::MessageInputView::maxHeight();
    ASSERT_EQ(maxText, 144);

    QList<double> heights;
    for (int line = 0; line < 8; ++line) {
        if (line > 0)
            TestDriver::pressKey(Qt::Key_Return, Qt::ShiftModifier);
        TestDriver::typeText(QStringLiteral("第%1行").arg(line + 1));
        const QRectF bar = barFrame(screen);
        heights << bar.height();
        EXPECT_DOUBLE_EQ(bar.bottom(), H - 216) << "line " << line + 1;
        EXPECT_DOUBLE_EQ(bottomInset(screen), H - bar.top()) << "line " << line + 1;
    }
    EXPECT_EQ(heights.first(), 45);
    EXPECT_GT(heights.at(2), heights.at(1));
    // From its maximum on it keeps its size, and the text scrolls.
    EXPECT_DOUBLE_EQ(heights.last(), 45 + maxText - first);
    EXPECT_EQ(heights.at(6), heights.last());
    EXPECT_EQ(screen->previousTextViewContentHeight(), maxText);
    EXPECT_TRUE(screen->sentTexts.isEmpty()) << "Shift+Return breaks the line";

    // Emptied, it is back to its first height.
    TestDriver::pressKey(Qt::Key_A, Qt::ControlModifier);
    TestDriver::pressKey(Qt::Key_Backspace);
    EXPECT_EQ(barFrame(screen), QRectF(0, H - 216 - 45, 375, 45));
    EXPECT_DOUBLE_EQ(bottomInset(screen), 216 + 45);

    // Return sends; with nothing typed it sends nothing.
    TestDriver::pressKey(Qt::Key_Return);
    TestDriver::typeText(QStringLiteral("好的"));
    TestDriver::pressKey(Qt::Key_Return);
    EXPECT_EQ(screen->sentTexts, QStringList{"好的"});
    screen->finishSendMessageWithBubbleMessageType(1);
    EXPECT_EQ(text->toPlainText(), "好的") << "only a sent message empties the bar";
    screen->finishSendMessageWithBubbleMessageType(0);
    EXPECT_EQ(text->toPlainText(), "");
}

// A sent text: the keyboard goes down while the emptied text shrinks the
// bar; both moves arrive, however they overlap.
TEST_F(InputBar, TheKeyboardGoingDownAndTheTextShrinkingTogether)
{
    TestConversation* screen = open(QSize(375, 667), texts(6, base(), 60));
    const double H = viewHeight(screen);
    ASSERT_TRUE(TestDriver::tap(screen->messageInputView()->inputTextView()));
    TestDriver::typeText(QStringLiteral("一"));
    TestDriver::pressKey(Qt::Key_Return, Qt::ShiftModifier);
    TestDriver::typeText(QStringLiteral("二"));
    ASSERT_GT(barFrame(screen).height(), 45);
    platform::Animation::setEnabled(true);
    screen->view()->endEditing();
    platform::Clock::advance(100);
    TestDriver::processEvents();
    screen->finishSendMessageWithBubbleMessageType(0);
    for (int i = 0; i < 5; ++i) {
        platform::Clock::advance(100);
        TestDriver::processEvents();
    }
    platform::Animation::setEnabled(false);
    EXPECT_EQ(barFrame(screen), QRectF(0, H - 45, 375, 45));
    EXPECT_DOUBLE_EQ(bottomInset(screen), 45);
}

TEST_F(InputBar, TheSharePanelHoldsTheBarWhateverTheKeyboardSays)
{
    TestConversation* screen = open(QSize(375, 667), texts(6, base(), 60));
    const double H = viewHeight(screen);
    ASSERT_TRUE(TestDriver::tap(screen->messageInputView()->inputTextView()));
    ASSERT_TRUE(TestDriver::tap(screen->messageInputView()->multiMediaSendButton()));
    EXPECT_EQ(screen->textViewInputViewType(), TestConversation::QMInputViewTypeShareMenu);
    EXPECT_FALSE(platform::Keyboard::isVisible());
    platform::ShareMenuView* panel = screen->shareMenuView();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(QRectF(panel->geometry()), QRectF(0, H - 216, 375, 216));
    EXPECT_EQ(barFrame(screen), QRectF(0, H - 216 - 45, 375, 45));
    EXPECT_DOUBLE_EQ(bottomInset(screen), 216 + 45);

    // A keyboard change now moves nothing.
    const QSize window = m_window->size();
    platform::NotificationCenter::defaultCenter().postNotificationName(
        platform::Keyboard::WillShowNotification, QVariant(),
        {{platform::Keyboard::FrameEndUserInfoKey, QRectF(0, 200, window.width(), window.height() - 200)},
         {platform::Keyboard::AnimationDurationUserInfoKey, 0.25}});
    TestDriver::processEvents();
    EXPECT_EQ(barFrame(screen), QRectF(0, H - 216 - 45, 375, 45));

    // Dragging the table puts the panel away and the bar back at the bottom.
    QWidget* table = screen->messageTableView();
    const QPoint from = table->mapTo(m_window.get(), QPoint(table->width() - 10, 150));
    ASSERT_TRUE(TestDriver::swipe(m_window.get(), from, from + QPoint(0, 60)));
    EXPECT_EQ(screen->textViewInputViewType(), TestConversation::QMInputViewTypeNormal);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(barFrame(screen), QRectF(0, H - 45, 375, 45));
    EXPECT_DOUBLE_EQ(bottomInset(screen), 45);
}

// The caption under an item's icon is part of the item: a click on it
// chooses the item as a click on the icon does; a press that leaves the
// caption before it is let go chooses nothing.
TEST_F(InputBar, ACaptionChoosesItsItemAsItsIconDoes)
{
    TestConversation* screen = open(QSize(375, 667), texts(6, base(), 60));
    const QList<platform::ShareMenuItem> items{{platform::Image::named(QStringLiteral("sharemore_pic")), "照片"},
                                               {platform::Image::named(QStringLiteral("sharemore_video")), "拍摄"}};
    // The items a screen names when its view loads.
    screen->setShareMenuItems(items);
    platform::ShareMenuView* panel = screen->shareMenuView();
    panel->setShareMenuItems(items);
    panel->reloadData();
    ASSERT_TRUE(TestDriver::tap(screen->messageInputView()->multiMediaSendButton()));
    ASSERT_TRUE(panel->isVisible());
    auto captionOf = [&](const QString& title) -> QWidget* {
        for (auto* label : panel->findChildren<platform::Label*>())
            if (label->text() == title)
                return label;
        return nullptr;
    };
    for (int i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].title.toStdString());
        QWidget* caption = captionOf(items[i].title);
        ASSERT_TRUE(caption && caption->isVisible());
        screen->sharedItems.clear();
        ASSERT_TRUE(TestDriver::tap(caption));
        EXPECT_EQ(screen->sharedItems, QStringList{QStringLiteral("%1 %2").arg(items[i].title).arg(i)});

        screen->sharedItems.clear();
        const QPoint on = caption->mapTo(m_window.get(), caption->rect().center());
        TestDriver::mousePress(m_window.get(), on);
        TestDriver::mouseMove(m_window.get(), on + QPoint(0, 60));
        TestDriver::mouseRelease(m_window.get(), on + QPoint(0, 60));
        EXPECT_TRUE(screen->sharedItems.isEmpty()) << "let go away from the caption";
    }
}

TEST_F(InputBar, KeepsToTheBottomOfASmallWindow)
{
    TestConversation* screen = open(QSize(320, 568));
    const double H = viewHeight(screen);
    EXPECT_EQ(H, 568);
    EXPECT_EQ(barFrame(screen), QRectF(0, 568 - 45, 320, 45));
    EXPECT_DOUBLE_EQ(bottomInset(screen), 45);
    EXPECT_TRUE(screen->messageInputView()->isVisible());
    // The share button is the only one, inside the bar.
    EXPECT_FALSE(screen->messageInputView()->voiceChangeButton());
    EXPECT_FALSE(screen->messageInputView()->faceSendButton());
    const QRect share = screen->messageInputView()->multiMediaSendButton()->geometry();
    EXPECT_LE(share.right(), 320);
    // Keyboard up and down again.
    ASSERT_TRUE(TestDriver::tap(screen->messageInputView()->inputTextView()));
    EXPECT_EQ(barFrame(screen).bottom(), 568 - 216);
    TestDriver::pressKey(Qt::Key_Tab);
    TestDriver::pressKey(Qt::Key_Tab);
    screen->view()->endEditing();
    TestDriver::processEvents();
    EXPECT_EQ(barFrame(screen), QRectF(0, 568 - 45, 320, 45));
}

TEST_F(InputBar, AScreenWithoutTheBarHasNone)
{
    TestConversation::withInputBar = false;
    TestConversation* screen = open();
    EXPECT_FALSE(screen->messageInputView());
    EXPECT_EQ(screen->messageTableView()->contentInset(), QMarginsF());
    screen->layoutOtherMenuViewHiden(false);
    EXPECT_EQ(screen->messageTableView()->contentInset(), QMarginsF());
}
