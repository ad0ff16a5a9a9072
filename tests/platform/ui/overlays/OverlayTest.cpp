/*
 * Checks overlays and small helpers in a window with a navigation root and a manual clock, so
 * every timeout is tested by advancing Clock exactly to one millisecond before and then to its
 * moment. Alerts and action sheets are checked for the indices their callbacks get. Toasts and
 * HUDs are counted through shownHUDs, and the countdown button and the enabler are driven tick by
 * tick and edit by edit. The last tests compare the pop-up layouts, the blur sizes and a
 * hand-written box blur, and text sizes, against numbers worked out from the window's size and the
 * definitions.
 */
#include <gtest/gtest.h>

#include "core/KXBlurEffect.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UIImageBlur.h"
#include "core/UIViewNIB.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ButtonEnabler.h"
#include "platform/ui/controls/CountdownButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/PopupPresenter.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"

#include <QPointer>

using namespace platform;

namespace {

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setManual(1'000'000);
        window = new Window;
        window->makeKeyAndVisible();
        window->setRootViewController(new NavigationController(new ViewController));
    }
    void TearDown() override
    {
        delete window;
        TestDriver::processEvents();
        Clock::reset();
    }
    int shownHUDs() { return int(ProgressHUD::allHUDsForView(window).size()); }
    Window* window = nullptr;
};

} // namespace

TEST_F(OverlayTest, AlertCallsCompletionOnceWithTappedIndex)
{
    struct Case { QString tap; int index; };
    // The cancel item is 0 and the others follow in the order given, so 退出 is 1 and 更多 is 2.
    for (const Case& c : {Case{"取消", 0}, Case{"退出", 1}, Case{"更多", 2}}) {
        QList<int> calls;
        AlertView::showWithTitle("确定退出?", "", "取消", {"退出", "更多"},
                                 [&](AlertView*, int i) { calls << i; });
        QWidget* button = TestDriver::findByText(c.tap);
        ASSERT_TRUE(button);
        QPointer<QWidget> guard = button;
        TestDriver::tap(button);
        // Taps again only if the button still exists. Either way the callback must have run
        // exactly once.
        if (guard)
            TestDriver::tap(guard);   // a second tap on a closing alert counts for nothing
        TestDriver::processEvents();
        EXPECT_EQ(calls, QList<int>{c.index}) << c.tap.toStdString();
        EXPECT_EQ(TestDriver::findByText("确定退出?"), nullptr);
    }
}

TEST_F(OverlayTest, PlainAlertTakesItsTextsFromTheLocalisationTable)
{
    // Only the message is passed; the title and the button text the test then finds are not
    // supplied by this call.
    AlertView::showMessage("密码长度必须为6-18位数");
    EXPECT_TRUE(TestDriver::findByText("提示"));
    EXPECT_TRUE(TestDriver::findByText("密码长度必须为6-18位数"));
    EXPECT_TRUE(TestDriver::tapText("确定"));
    TestDriver::processEvents();
    EXPECT_EQ(TestDriver::findByText("提示"), nullptr);
}

TEST_F(OverlayTest, AlertWithTextInputHandsTheTypedText)
{
    QString got;
    auto* alert = new AlertView("名称", "", "取消", {"确定"}, [&](AlertView* a, int i) {
        // Index 1 is the first other item. The typed text is read from the alert's first text
        // field inside the callback.
        if (i == 1)
            got = a->textFieldAtIndex(0)->text();
    });
    alert->setAlertViewStyle(AlertView::StylePlainTextInput);
    alert->show();
    TestDriver::type(alert->textFieldAtIndex(0), "abc");
    TestDriver::tapText("确定");
    EXPECT_EQ(got, "abc");
}

TEST_F(OverlayTest, ActionSheetIndicesFollowShownOrderAndBackgroundTapCancels)
{
    QList<int> calls;
    ActionSheet::showWithTitle("", "取消", "", {"拍照", "从相册获取"},
                               [&](ActionSheet*, int i) { calls << i; });
    TestDriver::tapText("从相册获取");
    // With a destructive item, that item is 0, ahead of the listed ones, so tapping 删除 gives 0.
    ActionSheet::showWithTitle("", "取消", "删除", {"拍照"}, [&](ActionSheet*, int i) { calls << i; });
    TestDriver::tapText("删除");
    ActionSheet::showWithTitle("", "取消", "", {"拍照"}, [&](ActionSheet*, int i) { calls << i; });
    // A tap on the background counts as cancel, which follows the one listed item at index 1.
    TestDriver::tapAt(window, QPoint(100, 100));
    EXPECT_EQ(calls, (QList<int>{1, 0, 1}));
}

// A sheet of more items than the window holds scrolls them as a table's
// rows above its cancel button: the first and the last item are reached by
// the mouse and the keys, and only rows on screen are ever made.
TEST_F(OverlayTest, ActionSheetOfManyItemsScrollsThem)
{
    QStringList items;
    // 3000 items; a widget for each would far exceed the 200 the check allows.
    for (int i = 1; i <= 3000; ++i)
        items << QStringLiteral("选项%1").arg(i);
    QList<int> calls;
    auto show = [&] {
        ActionSheet* sheet = ActionSheet::showWithTitle("政治面貌", "取消", "", items,
                                                        [&](ActionSheet*, int i) { calls << i; });
        TestDriver::processEvents();
        return sheet;
    };

    QPointer<ActionSheet> sheet = show();
    EXPECT_LT(sheet->findChildren<QWidget*>().size(), 200) << "widgets for items off screen";
    // 3000 items plus the cancel item.
    EXPECT_EQ(sheet->numberOfButtons(), 3001);
    EXPECT_TRUE(TestDriver::findByText("政治面貌", sheet));
    EXPECT_TRUE(TestDriver::tapText("选项1", sheet));
    TestDriver::processEvents();
    EXPECT_FALSE(sheet);

    // Forty items scroll too: the wheel reaches the last one.
    const QStringList all = items;
    items = all.mid(0, 40);
    sheet = show();
    ASSERT_TRUE(sheet->itemList());
    const QPoint middle = sheet->itemList()->mapTo(window, sheet->itemList()->rect().center());
    // Sixty downward wheel notches of -120 bring the end of the forty rows into view, and tapping
    // the last item gives index 39.
    for (int turn = 0; turn < 60; ++turn)
        TestDriver::wheel(window, middle, QPoint(0, -120));
    EXPECT_TRUE(TestDriver::tapText("选项40", sheet));
    TestDriver::processEvents();
    items = all;

    // The keys start on the first row: one down and Return.
    sheet = show();
    // The keys start on row 0, so one Down and Return give index 1.
    TestDriver::pressKey(Qt::Key_Down);
    TestDriver::pressKey(Qt::Key_Return);
    TestDriver::processEvents();

    // Esc and the cancel button, which stays on screen below the rows.
    sheet = show();
    TestDriver::pressKey(Qt::Key_Escape);
    sheet = show();
    EXPECT_TRUE(TestDriver::tapText("取消", sheet));
    TestDriver::processEvents();
    // Index 3000 is the cancel item after the 3000 listed ones, which Esc and the tap both give.
    EXPECT_EQ(calls, (QList<int>{0, 39, 1, 3000, 3000}));
}

TEST_F(OverlayTest, SilencedToastTextsShowNothingButNearMissesShow)
{
    // Only the exact texts are silenced. Changed case, a trailing space or dot, and the empty
    // string each show a HUD, four in all.
    EXPECT_EQ(showToastMessag("uid error"), nullptr);
    EXPECT_EQ(showToastMessag("sign error"), nullptr);
    EXPECT_EQ(shownHUDs(), 0);
    for (const QString& text : {QString("UID ERROR"), QString("sign error "), QString("uid error."),
                                QString()}) {
        EXPECT_NE(showToastMessag(text), nullptr) << text.toStdString();
    }
    EXPECT_EQ(shownHUDs(), 4);
}

TEST_F(OverlayTest, TwoToastsAreTwoOverlaysEachGoneOnePointFiveSecondsAfterItsStart)
{
    // Each toast lasts 1500 ms from its own start. The first starts at 0 and ends at 1500; the
    // second starts at 500 and ends at 2000.
    QPointer<ProgressHUD> first = showToastMessag("当前网络不可用，请检查您的网络设置");
    Clock::advance(500);
    QPointer<ProgressHUD> second = showToastMessag("第二条");
    EXPECT_EQ(shownHUDs(), 2);
    // The text goes into the details label, and the main label stays empty.
    EXPECT_EQ(first->detailsLabelText(), "当前网络不可用，请检查您的网络设置");
    EXPECT_TRUE(first->labelText().isEmpty());
    Clock::advance(999);
    EXPECT_EQ(shownHUDs(), 2);
    Clock::advance(1);
    TestDriver::processEvents();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(shownHUDs(), 1);
    Clock::advance(500);
    TestDriver::processEvents();
    EXPECT_TRUE(second.isNull());
}

// A toast shown just before the root changes ("密码重置成功", then the login
// at once) stays above the new root for its whole time.
TEST_F(OverlayTest, AToastStaysAboveANewRootForItsDuration)
{
    QPointer<ProgressHUD> toast = showToastMessag("密码重置成功");
    auto* next = new ViewController;
    next->view()->setBackgroundColor(Qt::white);
    window->setRootViewController(next);
    TestDriver::processEvents();
    QWidget* label = TestDriver::findByText("密码重置成功");
    ASSERT_TRUE(label);
    const QPoint middle = label->mapTo(window, label->rect().center());
    // Walks up from the topmost widget at the label's centre. It is true only if the toast is
    // among the ancestors, that is, nothing of the new root covers it there.
    auto onTop = [&] {
        for (QWidget* w = window->childAt(middle); w; w = w->parentWidget())
            if (w == toast)
                return true;
        return false;
    };
    EXPECT_TRUE(onTop());
    // At 1499 ms the toast is still shown, and the next millisecond removes it.
    Clock::advance(1499);
    TestDriver::processEvents();
    ASSERT_TRUE(toast);
    EXPECT_TRUE(onTop()) << "still seen at the end of its time";
    Clock::advance(1);
    TestDriver::processEvents();
    EXPECT_TRUE(toast.isNull());
}

TEST_F(OverlayTest, SuccessOverlayOnKeyWindowAbovePresentedScreenGoneAfterPointSevenSeconds)
{
    auto* root = window->rootViewController();
    // A screen is presented first, so the check shows the HUD sits on the window itself, above
    // that screen.
    root->presentViewController(new ViewController, false);
    showSuccess("收藏成功");
    QWidget* label = TestDriver::findByText("收藏成功");
    ASSERT_TRUE(label);
    EXPECT_EQ(TestDriver::findByClass("platform::ProgressHUD")->parentWidget(), window);
    // The success overlay lasts 700 ms: still counted at 699, gone at 700.
    Clock::advance(699);
    EXPECT_EQ(shownHUDs(), 1);
    Clock::advance(1);
    EXPECT_EQ(shownHUDs(), 0);
}

TEST_F(OverlayTest, BusyOverlayStaysUntilTheCallerHidesIt)
{
    ProgressHUD* hud = MBProgressHUDAdd::showMessag("加载中");
    // A whole minute passes and the busy HUD stays, because it has no timeout of its own.
    Clock::advance(60'000);
    EXPECT_EQ(shownHUDs(), 1);
    hud->hide(true);
    EXPECT_EQ(shownHUDs(), 0);
}

TEST_F(OverlayTest, CountdownAsksForTitlesAndStartingTwiceLeavesOneCountdown)
{
    auto* button = new CountdownButton(Button::Custom, window);
    button->setTitle("获取验证码");
    int changing = 0;
    // changing returns the title for the seconds left. finished re-enables the button and returns
    // the first title.
    button->countDownChanging([&](CountdownButton*, int s) {
        ++changing;
        return QString("%1秒").arg(s);
    });
    int finished = 0;
    button->countDownFinished([&](CountdownButton* b, int) {
        ++finished;
        b->setEnabled(true);
        return QString("获取验证码");
    });
    button->setEnabled(false);
    // Starting does not change the title at once. The first tick, one second later, shows 59.
    button->startCountDownWithSecond(60);
    EXPECT_EQ(button->currentTitle(), "获取验证码");
    Clock::advance(1000);
    EXPECT_EQ(button->currentTitle(), "59秒");
    Clock::advance(10'000);
    // After 11 s the title reads 49. It is read as the disabled-state title because the button is
    // still disabled.
    EXPECT_EQ(button->title(Button::Disabled), "49秒");
    // Restarting with 49 s left begins again from 60. The tick count below rules out a second
    // countdown running alongside.
    button->startCountDownWithSecond(60);   // restarts the one countdown
    Clock::advance(1000);
    EXPECT_EQ(button->currentTitle(), "59秒");
    const int before = changing;
    // 58 more seconds take the title from 59 to 1, which is 58 calls of changing.
    Clock::advance(58'000);
    EXPECT_EQ(button->currentTitle(), "1秒");
    EXPECT_EQ(changing - before, 58) << "one tick a second, not two";
    // At zero, finished runs once and restores the title and the enabled state. Five more seconds
    // add no call.
    Clock::advance(1000);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(button->currentTitle(), "获取验证码");
    EXPECT_TRUE(button->isEnabled());
    Clock::advance(5000);
    EXPECT_EQ(finished, 1);
}

TEST_F(OverlayTest, EnablerUsesLatestUserTextsAndIgnoresTextSetFromCode)
{
    auto* account = new TextField(window);
    auto* password = new TextField(window);
    auto* login = new Button(Button::Custom, window);
    account->setGeometry(20, 100, 335, 40);
    password->setGeometry(20, 160, 335, 40);
    account->show();
    password->show();
    // Text set from code is what this checks: it must not count as an edit.
    account->setText("20150101");   // prefilled from code before binding
    ButtonEnabler::bind(login, {account, password}, [](const QStringList& t) {
        // The texts come in field order, and the button is enabled only when both are non-empty.
        return !t[0].isEmpty() && !t[1].isEmpty();
    });
    EXPECT_FALSE(login->isEnabled());
    // These changes from code after binding are not seen, so the enabler still holds the account
    // text it had at binding.
    account->setText("");
    account->setText("20150102");   // code again after binding: no event
    TestDriver::type(password, "x");
    EXPECT_TRUE(login->isEnabled()) << "the account's text at binding time counts";
    // Backspace empties the password, so the button is disabled again.
    TestDriver::backspace(password);
    EXPECT_FALSE(login->isEnabled());
}

TEST_F(OverlayTest, PopupIgnoresBackgroundTapsAndClosesFromInside)
{
    auto* card = new QWidget;
    card->resize(300, 200);
    auto* close = new Button(Button::Custom, card);
    close->setTitle("关闭");
    close->setGeometry(10, 10, 80, 40);
    close->addTarget([close] { PopupPresenter::dismissPopupContaining(close); });
    QPointer<PopupPresenter> p = PopupPresenter::present(card, PopupPresenter::StyleAlert, true);
    // Alert style centres the card in the 375 x 667 window: x (375 - 300) / 2 = 37 and y (667 -
    // 200) / 2 = 233, using integer division.
    EXPECT_EQ(card->geometry(), QRect((375 - 300) / 2, (667 - 200) / 2, 300, 200));
    // A tap on the dimmed area, outside the card, must leave the pop-up shown.
    TestDriver::tapAt(window, QPoint(5, 600));
    EXPECT_FALSE(p.isNull());
    EXPECT_TRUE(TestDriver::tapText("关闭"));
    TestDriver::processEvents();
    EXPECT_TRUE(p.isNull());

    auto* sheet = new QWidget;
    sheet->resize(375, 250);
    QPointer<PopupPresenter> s = PopupPresenter::present(sheet, PopupPresenter::StyleActionSheet, true);
    // Action-sheet style places the view full width at the bottom: y 667 - 250 = 417.
    EXPECT_EQ(sheet->geometry(), QRect(0, 667 - 250, 375, 250));
    s->dismiss(false);
}

TEST_F(OverlayTest, BlurredSnapshotReplacesDimmedBackground)
{
    auto* card = new QWidget;
    card->resize(200, 100);
    auto* p = PopupPresenter::present(card, PopupPresenter::StyleAlert, false);
    EXPECT_EQ(p->backgroundView(), nullptr);
    // The blurred backdrop may appear later, so the test waits up to 10 s before checking that it
    // covers the window.
    setKXBlurEffectWithView(p, window);
    EXPECT_TRUE(TestDriver::waitUntil([p] { return p->backgroundView() != nullptr; }, 10'000));
    EXPECT_EQ(p->backgroundView()->geometry(), window->rect());
}

// Box blur against a reference written here from the definition: three
// passes of a k x k box with edges extended; each pass divides the window
// sum by k*k, rounding to nearest.
namespace {
// Channels are stored as [y][x][c]; the alpha slot is filled but never blurred. Clamping the
// coordinates extends the edges. Adding k*k/2 before dividing rounds to nearest: with k = 5, a sum
// of 63 gives (63 + 12) / 25 = 3.
QImage referenceBlur(const QImage& in, int k)
{
    const int w = in.width(), h = in.height(), r = k / 2;
    QVector<QVector<QVector<int>>> buf(h, QVector<QVector<int>>(w, QVector<int>(4)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb px = in.pixel(x, y);
            buf[y][x] = {qRed(px), qGreen(px), qBlue(px), 255};
        }
    for (int pass = 0; pass < 3; ++pass) {
        auto next = buf;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int dy = -r; dy <= r; ++dy)
                        for (int dx = -r; dx <= r; ++dx)
                            sum += buf[qBound(0, y + dy, h - 1)][qBound(0, x + dx, w - 1)][c];
                    next[y][x][c] = (sum + k * k / 2) / (k * k);
                }
        buf = next;
    }
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.setPixel(x, y, qRgb(buf[y][x][0], buf[y][x][1], buf[y][x][2]));
    return out;
}
}

TEST(UIImageBlurTest, BoxSizesAndBlurMatchIndependentComputation)
{
    struct Case { double amount; int box; };
    // Every box listed is odd. The out-of-range amounts -1 and 2 give 21, the box for 0.5, and the
    // float 0.4 widened to double must still give 17.
    for (const Case& c : {Case{0, 1}, Case{0.02, 1}, Case{0.4, 17}, Case{0.5, 21}, Case{1.0, 41},
                          Case{-1, 21}, Case{2, 21}, Case{double(0.4f), 17}})
        EXPECT_EQ(UIImageBlur::boxSizeForAmount(c.amount), c.box) << c.amount;

    // A 9 x 7 image with channels from fixed formulas, small enough for the brute-force reference.
    QImage img(9, 7, QImage::Format_RGB32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            img.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * x * 5 + y * 29) % 256, (x * y * 13) % 256));

    // Amount 0 must return the image unchanged.
    EXPECT_EQ(UIImageBlur::blurredImage(img, 0).convertToFormat(QImage::Format_RGB32), img);
    // 0.1 gives box 5 (4 made odd).
    const QImage got = UIImageBlur::blurredImage(img, 0.1).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(got, referenceBlur(img, 5));
    // Out-of-range amounts must blur alike, as their equal box sizes above suggest.
    EXPECT_EQ(UIImageBlur::blurredImage(img, -1), UIImageBlur::blurredImage(img, 2));
}

TEST(ViewUtilitiesTest, CalculateSizeRaisesEachSideToAWholePoint)
{
    const QFont font = Font::systemFont(14);
    const QSizeF raw = Font::boundingSize("通知内容 notice text that wraps over lines", font, QSizeF(120, 1000));
    const QSizeF s = calculateSize("通知内容 notice text that wraps over lines", QSizeF(120, 1000), font);
    // Each side is the raw bounding size rounded up to a whole point.
    EXPECT_EQ(s.width(), std::ceil(raw.width()));
    EXPECT_EQ(s.height(), std::ceil(raw.height()));
    // A height above 1.5 lines shows the text really wrapped at width 120.
    EXPECT_GT(s.height(), QFontMetricsF(font).height() * 1.5) << "wraps";
}
