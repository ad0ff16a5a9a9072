#include "campus/DiscoveryTip.h"
#include "campus/DiscoveryTipView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/overlays/PopupPresenter.h"
#include "platform/ui/scrolling/ScrollView.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/campus/DiscoveryFixture.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QSet>

using namespace platform;

class DiscoveryTipTest : public DiscoveryTest {
protected:
    DiscoveryTipView* shownTip() const
    {
        auto* tip = TestDriver::find<DiscoveryTipView>(m_window.get());
        PopupPresenter* presenter = tip ? PopupPresenter::presenterFor(tip) : nullptr;
        return presenter && !presenter->isDismissing() ? tip : nullptr;
    }

    QPoint inWindow(QWidget* view, const QPointF& local) const
    {
        return view->mapTo(m_window.get(), local.toPoint());
    }

    void turnTo(DiscoveryTipView* tip, int page)
    {
        const double width = tip->scrollView()->width();
        while (int(tip->scrollView()->contentOffset().x() / width + 0.5) < page) {
            ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Right));
            TestDriver::processEvents();
        }
    }
};

// Shown at the first appearance over the blurred window, for each student
// once; the flag is cleared before the guide shows.
TEST_F(DiscoveryTipTest, ShownOncePerStudentOverTheBlurredWindow)
{
    setGuideSeen(false);
    openDiscovery();
    DiscoveryTipView* tip = shownTip();
    ASSERT_TRUE(tip);
    EXPECT_FALSE(UserDefaults::standardUserDefaults().boolForKey(DiscoveryTip::firstShowKey()));
    PopupPresenter* presenter = PopupPresenter::presenterFor(tip);
    EXPECT_EQ(tip->size(), m_window->size());
    ASSERT_TRUE(testsupport::waitUntil([&] { return presenter->backgroundView() != nullptr; }, 8000));
    auto* blurred = qobject_cast<ImageView*>(presenter->backgroundView());
    ASSERT_TRUE(blurred);
    EXPECT_EQ(blurred->geometry(), presenter->rect());
    EXPECT_FALSE(blurred->image().isNull());

    // Esc closes it as a tap on the background would.
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Escape));
    TestDriver::processEvents();
    EXPECT_FALSE(shownTip());

    openDiscovery();
    EXPECT_FALSE(shownTip());

    // A second student on the same device sees it once as well.
    ASSERT_TRUE(loginSecondStudent());
    openDiscovery();
    EXPECT_TRUE(shownTip());
    openDiscovery();
    EXPECT_FALSE(shownTip());
    ASSERT_TRUE(loginDemoStudent());
    openDiscovery();
    EXPECT_FALSE(shownTip());
}

// On the pictures only the strip over the lower part of the last one closes
// the guide; the arrow keys turn the pages.
TEST_F(DiscoveryTipTest, OnlyTheLowerStripOfTheLastPageCloses)
{
    setGuideSeen(false);
    openDiscovery(QSize(320, 568));
    DiscoveryTipView* tip = shownTip();
    ASSERT_TRUE(tip);
    ASSERT_EQ(tip->imageViewArray().size(), 4);
    for (ImageView* picture : tip->imageViewArray())
        EXPECT_EQ(picture->size(), QSize(280, 372));

    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        turnTo(tip, page);
        ImageView* picture = tip->imageViewArray()[page];
        const QRectF shown(QPointF(picture->x() - tip->scrollView()->contentOffset().x(), picture->y()), picture->size());
        // The middle of the picture, and its lower part (the strip's place).
        for (const QPointF& at : {shown.center(), QPointF(shown.center().x(), shown.bottom() - 45)}) {
            if (page == 3 && at.y() > shown.center().y())
                continue;
            ASSERT_TRUE(TestDriver::tapAt(m_window.get(), inWindow(tip, at)));
            TestDriver::processEvents();
            ASSERT_TRUE(shownTip());
        }
    }
    Button* strip = tip->experienceButton();
    EXPECT_EQ(strip->accessibleName(), "开始使用");
    const QRect last = tip->imageViewArray().last()->geometry();
    EXPECT_EQ(strip->x(), last.x());
    EXPECT_EQ(strip->width(), last.width());
    EXPECT_EQ(strip->height(), 80);
    EXPECT_NEAR(strip->y() + 80, last.y() + last.height() - 5, 1);
    ASSERT_TRUE(TestDriver::tap(strip));
    TestDriver::processEvents();
    EXPECT_FALSE(shownTip());
}

// A screen reader reads each of the four pages as the picture says it, the
// page on show and the ones the arrows bring.
TEST_F(DiscoveryTipTest, AScreenReaderReadsTheFourPages)
{
    setGuideSeen(false);
    openDiscovery();
    DiscoveryTipView* tip = shownTip();
    ASSERT_TRUE(tip);
    const QStringList pages = {"发现服务：学校的网上服务都在这里", "点右上角的 +：打开服务目录，挑选需要的服务",
                               "添加与停用：在服务详情里添加，不用时停用", "我的服务：添加的服务显示在发现页，点开即用"};
    for (int page = 0; page < 4; ++page) {
        turnTo(tip, page);
        const QStringList read = testsupport::readAloud(m_window.get());
        EXPECT_TRUE(read.contains(pages[page])) << read.join(" | ").toStdString();
    }
}

// While the guide is up, Tab goes round what the page on show holds (the
// guide, and "开始使用" on the last page only) and never turns the page or
// reaches a control behind the guide.
TEST_F(DiscoveryTipTest, TabStaysOnThePageShown)
{
    setGuideSeen(false);
    openDiscovery();
    DiscoveryTipView* tip = shownTip();
    ASSERT_TRUE(tip);
    testsupport::advanceClock(1.0);
    TestDriver::processEvents();
    Button* strip = tip->experienceButton();
    const double width = tip->scrollView()->width();
    auto page = [&] { return int(tip->scrollView()->contentOffset().x() / width + 0.5); };

    struct Case {
        int page;
        QList<QWidget*> stops;
    };
    const Case cases[] = {{0, {tip}}, {2, {tip}}, {3, {tip, strip}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        turnTo(tip, c.page);
        testsupport::advanceClock(1.0);
        for (const Qt::KeyboardModifiers mods : {Qt::NoModifier, Qt::ShiftModifier}) {
            QSet<QWidget*> reached;
            for (int i = 0; i < 6; ++i) {
                ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Tab, mods));
                TestDriver::processEvents();
                QWidget* focus = QApplication::focusWidget();
                ASSERT_TRUE(focus && (focus == tip || tip->isAncestorOf(focus)))
                    << (focus ? focus->metaObject()->className() : "nothing");
                reached << focus;
                EXPECT_EQ(page(), c.page);
            }
            EXPECT_EQ(reached, QSet<QWidget*>(c.stops.begin(), c.stops.end()));
        }
        ASSERT_TRUE(shownTip());
    }
}
