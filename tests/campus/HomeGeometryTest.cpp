#include "campus/KXCardCell.h"
#include "campus/KXCollectionDecorationView.h"
#include "campus/KXSpecialCollectionCell.h"
#include "core/ZiZavidadureAppConfigManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/campus/HomeFixture.h"
#include "tests/support/TestSupport.h"

using namespace platform;

namespace {

QVariantMap leaf(const QString& name)
{
    return {{"Name", name}, {"Icon", ""}, {"IsLeaf", true}, {"CmdAction", name}, {"HtmlUrl", ""}};
}

// A menu with these many items in the first two sections; the picks come
// from a folder of eleven leaves at the head of the first list.
QVariantMap menuWithCounts(int first, int second, int third)
{
    QVariantList folder;
    for (int i = 1; i <= 11; ++i)
        folder << leaf(QString("P%1").arg(i));
    QVariantList menuList{QVariantMap{{"Name", "全部"}, {"Icon", ""}, {"IsLeaf", false}, {"ChildMenuList", folder}}};
    for (int i = 1; i < first; ++i)
        menuList << leaf(QString("M%1").arg(i));
    QVariantList kelto;
    for (int i = 1; i <= second; ++i)
        kelto << leaf(QString("K%1").arg(i));
    return {{"MenuList", menuList}, {"KeltoMenuList", kelto}, {"SelfMenuList", folder.mid(0, third - 1)},
            {"TitlePicList", QVariantList{}}};
}

} // namespace

// Each row decoration of sections 1 and 2 lies exactly over one row of
// cells, full width and one item high, whatever the width and the counts.
TEST_F(HomeTest, EveryDecorationCoversExactlyOneRowOfTheLowerSections)
{
    const QList<QSize> sizes{{320, 568}, {375, 667}, {414, 736}};
    const QList<QList<int>> counts{{4, 3, 1}, {5, 3, 4}, {8, 4, 12}};
    for (const QSize& size : sizes) {
        for (const QList<int>& c : counts) {
            SCOPED_TRACE(QString("%1 wide, %2 %3 %4").arg(size.width()).arg(c[0]).arg(c[1]).arg(c[2]).toStdString());
            scriptMenu(menuWithCounts(c[0], c[1], c[2]));
            // The student's own picks: the first c[2] - 1 leaves of the folder.
            QStringList picks;
            for (int i = 1; i < c[2]; ++i)
                picks << QString("P%1").arg(i);
            UserDefaults& defaults = UserDefaults::standardUserDefaults();
            defaults.setObject(ZiZavidadureAppConfigManager::userPickedAppsKey(), picks);
            defaults.setObject(ZiZavidadureAppConfigManager::userPickedKey(), true);
            openHome(size);
            ASSERT_TRUE(waitForDeck());
            ASSERT_EQ(grid()->numberOfItemsInSection(0), c[0]);
            ASSERT_EQ(grid()->numberOfItemsInSection(1), c[1]);
            ASSERT_EQ(grid()->numberOfItemsInSection(2), c[2]);

            QMap<int, int> rowsSeen;
            for (const CollectionViewLayoutAttributes& d : m_home->layout()->decorationAttributes()) {
                const int s = d.indexPath.section;
                const int row = d.indexPath.row;
                if (s == 0) {
                    EXPECT_TRUE(d.frame.isEmpty());
                    continue;
                }
                const int firstItem = row * 3;
                ASSERT_LT(firstItem, c[s]) << "a decoration past the last row of section " << s;
                const QRectF cell = grid()->layoutAttributesForItemAtIndexPath(IndexPath(s, firstItem)).frame;
                EXPECT_NEAR(d.frame.top(), cell.top(), 1e-3) << "section " << s << " row " << row;
                EXPECT_NEAR(d.frame.height(), cell.height(), 1e-3);
                EXPECT_NEAR(d.frame.left(), 0, 1e-9);
                EXPECT_NEAR(d.frame.width(), size.width(), 1e-9);
                EXPECT_EQ(d.zIndex, -1);
                ++rowsSeen[s];
            }
            EXPECT_EQ(rowsSeen.value(1), (c[1] + 2) / 3);
            EXPECT_EQ(rowsSeen.value(2), (c[2] + 2) / 3);
        }
    }
}

// The cells' look at the narrowest width: section 0 cells 80 × 80 with a
// 38-point icon at the top and a 13-point title; the second list's side
// lines by column; the delete button never shows.
TEST_F(HomeTest, CellsAtThreeHundredAndTwentyPoints)
{
    scriptMenu(menuWithCounts(4, 3, 3));
    openHome(QSize(320, 568));
    ASSERT_TRUE(waitForDeck());

    auto* card = qobject_cast<KXCardCell*>(grid()->cellForItemAtIndexPath(IndexPath(0, 1)));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->size(), QSize(80, 80));
    EXPECT_EQ(card->ddCardImageView()->geometry(), QRect(21, 10, 38, 38));
    EXPECT_EQ(card->ddCardTitleLabel()->font().pixelSize(), 13);
    EXPECT_EQ(card->ddCardTitleLabel()->text(), "M1");

    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        auto* special = qobject_cast<KXSpecialCollectionCell*>(grid()->cellForItemAtIndexPath(IndexPath(1, column)));
        ASSERT_TRUE(special);
        EXPECT_EQ(special->leftLine()->isVisible(), column != 0);
        EXPECT_EQ(special->rightLine()->isVisible(), column != 2);
        EXPECT_TRUE(special->topLine()->isVisible());
        EXPECT_TRUE(special->bottomLine()->isVisible());
        EXPECT_FALSE(special->ddCardTitleLabel()->isVisible());
    }
    for (CollectionViewCell* cell : grid()->visibleCells()) {
        if (auto* c = qobject_cast<KXCardCell*>(cell)) {
            EXPECT_FALSE(c->deleteButton()->isVisible());
        }
    }
    EXPECT_FALSE(grid()->visibleViews(CollectionElementCategory::DecorationView).isEmpty());
}

// Pictures of the home at the smallest and the largest phone, for a person
// to look at (build/screens).
TEST_F(HomeTest, PicturesAtTheSmallestAndTheLargestPhone)
{
    for (const QSize& size : {QSize(320, 568), QSize(414, 736)}) {
        openHome(size);
        ASSERT_TRUE(waitForDeck());
        // Until the icons and the banner's first picture have arrived.
        testsupport::waitUntil([&] {
            for (ImageView* v : m_window->findChildren<ImageView*>())
                if (v->isVisible() && v->image().isNull() && v->width() > 30)
                    return false;
            return true;
        }, 3000);
        TestDriver::processEvents();
        EXPECT_TRUE(TestDriver::render(m_window.get(), testsupport::screensDir()
                                                           + QString("/home-%1x%2.png").arg(size.width()).arg(size.height())));
    }
}
