#include "campus/KXADBanner.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/scrolling/ScrollView.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QAccessibleActionInterface>
#include <QPointer>
#include <memory>

using namespace platform;

namespace {

// Pages that show their entry's text; taps are written down.
struct Pages : KXADBannerDelegate {
    QList<int> clicks;
    QWidget* pageAtIndex(int index, const QVariantList& entry) override
    {
        auto* label = new Label(entry.value(index).toString());
        label->setBackgroundColor(QColor::fromHsv(index * 90 % 360, 120, 230));
        label->setTextAlignment(Qt::AlignHCenter);
        label->resize(Window::mainScreenSize().width(), 100);
        return label;
    }
    void didClickPageAtIndex(int index, const QVariantList&) override { clicks << index; }
};

class BannerTest : public testing::Test {
protected:
    void SetUp() override { open(QSize(320, 568)); }
    void TearDown() override
    {
        m_banner = nullptr;
        m_window.reset();
        TestDriver::processEvents();
        Window::setDefaultSize(QSize(375, 667));
        Clock::reset();
    }

    void open(const QSize& size)
    {
        m_window.reset();
        Clock::setManual(1'000'000);
        Animation::setEnabled(false);
        Window::setDefaultSize(size);
        m_window = std::make_unique<Window>(size);
        m_window->makeKeyAndVisible();
        m_host = new PlainHost;
        m_window->setRootViewController(m_host);
        m_banner = new KXADBanner(KXADBanner::kHomeRelativeHeight, m_host);
        m_banner->setDelegate(&m_pages);
        m_banner->view()->setParent(m_host->view());
        m_banner->view()->move(0, 40);
        m_banner->view()->show();
        TestDriver::processEvents();
    }

    BWCycleScrollView* carousel() const { return m_banner->cycleScrollView(); }
    int page() const { return carousel()->currentPage(); }
    QString shownText() const
    {
        // The middle of the three views is the one on screen.
        return TestDriver::textOf(carousel()->curViews().value(1));
    }
    QPoint centre() const { return m_banner->view()->mapTo(m_window.get(), m_banner->view()->rect().center()); }
    void tick(double seconds = 3.5)
    {
        Clock::advance(qint64(seconds * 1000));
        TestDriver::processEvents();
    }
    void swipeBy(int dx)
    {
        TestDriver::swipe(m_window.get(), centre(), centre() + QPoint(dx, 0));
        TestDriver::processEvents();
    }

    class PlainHost : public ViewController {
    public:
        using ViewController::ViewController;
    };

    std::unique_ptr<Window> m_window;
    QPointer<ViewController> m_host;
    QPointer<KXADBanner> m_banner;
    Pages m_pages;
};

} // namespace

TEST_F(BannerTest, HeightFollowsTheScreenWidth)
{
    EXPECT_FLOAT_EQ(m_banner->realHeight(), 125.86666870117188f);
    EXPECT_EQ(m_banner->view()->height(), 126);   // whole points on the desktop
    open(QSize(375, 667));
    EXPECT_NEAR(m_banner->realHeight(), 147.5, 0.01);
}

TEST_F(BannerTest, OneEntryStandsStillWithoutDotsOrTimer)
{
    m_banner->reloadDataAdDataRefreshed(QVariantList{"一"});
    EXPECT_FALSE(carousel()->scrollView()->isScrollEnabled());
    EXPECT_FALSE(carousel()->pageControl()->isVisible());
    EXPECT_FALSE(m_banner->timerRunning());
    EXPECT_EQ(shownText(), "一");
    swipeBy(-200);
    tick();
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(shownText(), "一");
    ASSERT_TRUE(TestDriver::tapAt(m_window.get(), centre()));
    EXPECT_EQ(m_pages.clicks, QList<int>{0});
    // Always three views, whatever the count.
    EXPECT_EQ(carousel()->scrollView()->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 3);
}

TEST_F(BannerTest, TwoEntriesAdvanceEveryThreeAndAHalfSecondsAndWrapBothWays)
{
    m_banner->reloadDataAdDataRefreshed(QVariantList{"一", "二"});
    EXPECT_TRUE(m_banner->timerRunning());
    EXPECT_TRUE(carousel()->pageControl()->isVisible());
    EXPECT_EQ(carousel()->pageControl()->numberOfPages(), 2);
    EXPECT_EQ(shownText(), "一");

    tick(3.4);
    EXPECT_EQ(page(), 0);
    tick(0.1);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(shownText(), "二");
    EXPECT_EQ(carousel()->pageControl()->currentPage(), 1);
    tick();
    EXPECT_EQ(page(), 0);   // past the last page comes the first
    EXPECT_EQ(shownText(), "一");

    // By hand: back from the first page to the last, and on again.
    swipeBy(150);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(shownText(), "二");
    swipeBy(-150);
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(carousel()->scrollView()->contentOffset(), QPointF(320, 0));

    ASSERT_TRUE(TestDriver::tapAt(m_window.get(), centre()));
    EXPECT_EQ(m_pages.clicks, QList<int>{0});
    EXPECT_EQ(carousel()->scrollView()->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 3);
}

TEST_F(BannerTest, AFingerOnTheBannerHoldsTheTimersStep)
{
    m_banner->reloadDataAdDataRefreshed(QVariantList{"一", "二", "三"});
    ASSERT_TRUE(TestDriver::mousePress(m_window.get(), centre()));
    for (int dx = 5; dx <= 40; dx += 5)
        TestDriver::mouseMove(m_window.get(), centre() - QPoint(dx, 0));
    ASSERT_TRUE(carousel()->scrollView()->isDragging());
    const QPointF held = carousel()->scrollView()->contentOffset();
    tick();
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(carousel()->scrollView()->contentOffset(), held);
    // A short drag settles back on the same page; the timer goes on after it.
    TestDriver::mouseMove(m_window.get(), centre());
    TestDriver::mouseRelease(m_window.get(), centre());
    TestDriver::processEvents();
    EXPECT_EQ(page(), 0);
    tick();
    EXPECT_EQ(page(), 1);
}

TEST_F(BannerTest, ANewListOfOneAfterThreeStopsTheTimerAndHidesTheDots)
{
    m_banner->reloadDataAdDataRefreshed(QVariantList{"一", "二", "三"});
    tick();
    tick();
    ASSERT_EQ(page(), 2);
    ASSERT_TRUE(m_banner->timerRunning());

    m_banner->reloadDataAdDataRefreshed(QVariantList{"独"});
    EXPECT_FALSE(m_banner->timerRunning());
    EXPECT_FALSE(carousel()->pageControl()->isVisible());
    EXPECT_FALSE(carousel()->scrollView()->isScrollEnabled());
    EXPECT_EQ(shownText(), "独");
    tick();
    EXPECT_EQ(shownText(), "独");
    ASSERT_TRUE(TestDriver::tapAt(m_window.get(), centre()));
    EXPECT_EQ(m_pages.clicks, QList<int>{0});

    // An empty list leaves no timer, and taps are ignored.
    m_banner->reloadDataAdDataRefreshed(QVariant());
    EXPECT_FALSE(m_banner->timerRunning());
    ASSERT_TRUE(TestDriver::tapAt(m_window.get(), centre()));
    EXPECT_EQ(m_pages.clicks, QList<int>{0});
}

// The banner reads as the picture on show, one named button: Tab reaches it,
// Space and Return press it, the arrows turn the pages as a swipe does, and
// the keyboard stays on it while the timer turns them. A screen reader
// presses it too.
TEST_F(BannerTest, TheCurrentPictureIsAButtonForTheKeyboardAndScreenReaders)
{
    m_banner->reloadDataAdDataRefreshed(QVariantList{"一", "二", "三"});
    TestDriver::processEvents();
    auto key = [this](Qt::Key k) {
        TestDriver::pressKey(k, Qt::NoModifier, m_window.get());
        TestDriver::processEvents();
    };
    for (int i = 0; i < 5 && !carousel()->hasFocus(); ++i)
        key(Qt::Key_Tab);
    ASSERT_TRUE(carousel()->hasFocus());
    key(Qt::Key_Space);
    key(Qt::Key_Return);
    EXPECT_EQ(m_pages.clicks, (QList<int>{0, 0}));

    key(Qt::Key_Right);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(shownText(), "二");
    EXPECT_TRUE(carousel()->hasFocus()) << "the keyboard went on with the page";
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(page(), 2);
    tick();
    EXPECT_EQ(page(), 0);
    EXPECT_TRUE(carousel()->hasFocus()) << "the timer's turn keeps the keyboard";
    key(Qt::Key_Return);
    EXPECT_EQ(m_pages.clicks, (QList<int>{0, 0, 0}));

    // What a screen reader finds: the picture on show, named by its place.
    key(Qt::Key_Right);
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(carousel());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->role(), QAccessible::Button);
    EXPECT_EQ(picture->text(QAccessible::Name), "横幅 2");
    ASSERT_NE(picture->actionInterface(), nullptr);
    picture->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    TestDriver::processEvents();
    EXPECT_EQ(m_pages.clicks, (QList<int>{0, 0, 0, 1}));
}

// One entry: the picture is still pressed by the keyboard; the arrows have
// nothing to turn.
TEST_F(BannerTest, ASingleEntryIsPressedButNotTurnedByKeys)
{
    m_banner->reloadDataAdDataRefreshed(QVariantList{"独"});
    TestDriver::processEvents();
    QWidget* current = carousel()->curViews().value(1);
    for (int i = 0; i < 5 && !carousel()->hasFocus(); ++i)
        TestDriver::pressKey(Qt::Key_Tab, Qt::NoModifier, m_window.get());
    ASSERT_TRUE(carousel()->hasFocus());
    TestDriver::pressKey(Qt::Key_Right, Qt::NoModifier, m_window.get());
    TestDriver::processEvents();
    EXPECT_EQ(carousel()->curViews().value(1), current);
    TestDriver::pressKey(Qt::Key_Space, Qt::NoModifier, m_window.get());
    EXPECT_EQ(m_pages.clicks, QList<int>{0});
    EXPECT_EQ(QAccessible::queryAccessibleInterface(carousel())->text(QAccessible::Name), "横幅 1");
}

// A screen over the banner takes the keyboard; the timer turns the pages
// underneath; the banner gets the keyboard back when it shows again.
TEST_F(BannerTest, TheKeyboardComesBackAfterACoveringScreenWhilePagesTurned)
{
    m_banner->reloadDataAdDataRefreshed(QVariantList{"一", "二", "三"});
    TestDriver::processEvents();
    for (int i = 0; i < 5 && !carousel()->hasFocus(); ++i)
        TestDriver::pressKey(Qt::Key_Tab, Qt::NoModifier, m_window.get());
    ASSERT_TRUE(carousel()->hasFocus());
    auto* cover = new PlainHost;
    cover->view()->setBackgroundColor(Qt::white);
    m_host->presentViewController(cover, false);
    TestDriver::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    tick();
    EXPECT_EQ(page(), 1);
    m_host->dismissViewControllerAnimated(false);
    TestDriver::processEvents();
    EXPECT_TRUE(carousel()->hasFocus());
    TestDriver::pressKey(Qt::Key_Space, Qt::NoModifier, m_window.get());
    EXPECT_EQ(m_pages.clicks, QList<int>{1});
}

// A click lands on the picture under the pointer: while the timer slides the
// next one in, the part of each picture still on show opens that picture,
// and once the turn is over the new one.
TEST_F(BannerTest, AClickWhileThePagesTurnOpensThePictureUnderThePointer)
{
    Animation::setEnabled(true);
    m_banner->reloadDataAdDataRefreshed(QVariantList{"一", "二", "三"});
    tick();
    const double width = carousel()->width();
    // Most of the way through the slide, with a strip of the old picture left.
    for (int i = 0; i < 30 && carousel()->scrollView()->contentOffset().x() < width * 1.8; ++i)
        tick(0.01);
    const double offset = carousel()->scrollView()->contentOffset().x();
    ASSERT_GT(offset, width * 1.5);
    ASSERT_LT(offset, width * 2 - 12);
    ASSERT_EQ(page(), 0);
    const int strip = int(width * 2 - offset) / 2;   // the middle of what is left of the first
    const QPoint first = m_banner->view()->mapTo(m_window.get(), QPoint(strip, 50));
    const QPoint second = m_banner->view()->mapTo(m_window.get(), QPoint(int(width) - 20, 50));

    ASSERT_TRUE(TestDriver::tapAt(m_window.get(), second));
    ASSERT_TRUE(TestDriver::tapAt(m_window.get(), first));
    EXPECT_EQ(m_pages.clicks, (QList<int>{1, 0}));
    // Just after the turn.
    tick(0.5);
    ASSERT_EQ(page(), 1);
    ASSERT_TRUE(TestDriver::tapAt(m_window.get(), first));
    EXPECT_EQ(m_pages.clicks, (QList<int>{1, 0, 1}));
}

// A screen reader that reads the tree before the pictures arrive finds the
// banner a named button already, and the same one presses the picture on
// show once they are in.
TEST_F(BannerTest, TheBannerIsANamedButtonBeforeItsPicturesArrive)
{
    QAccessibleInterface* early = QAccessible::queryAccessibleInterface(carousel());
    ASSERT_NE(early, nullptr);
    const QAccessible::Id id = QAccessible::uniqueId(early);
    EXPECT_EQ(early->role(), QAccessible::Button);
    EXPECT_EQ(early->text(QAccessible::Name), "横幅 1");
    ASSERT_NE(early->actionInterface(), nullptr);
    EXPECT_TRUE(early->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    m_banner->reloadDataAdDataRefreshed(QVariantList{"一", "二"});
    TestDriver::processEvents();
    ASSERT_EQ(QAccessible::accessibleInterface(id), early) << "the reader's interface went away";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(carousel()), early);
    EXPECT_EQ(early->text(QAccessible::Name), "横幅 1");
    early->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(m_pages.clicks, QList<int>{0});
    tick();
    EXPECT_EQ(early->text(QAccessible::Name), "横幅 2");
}
