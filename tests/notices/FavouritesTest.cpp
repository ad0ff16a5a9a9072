// Favourites: stored from a conversation's menu and from the article page's
// toggle, listed as cards, opened and removed, against the stand-in servers.
#include "tests/notices/NoticeFixture.h"

#include "core/KXDataCacheManager.h"
#include "notices/KXMessage.h"
#include "notices/QMDemoParloMessageTableViewController.h"
#include "notices/UserCollectTableViewCell.h"
#include "notices/UserCollectTableViewController.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/overlays/EditMenu.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"

using platform::TestDriver;

class Favourites : public NoticeTest {
protected:
    void SetUp() override
    {
        NoticeTest::SetUp();
        ASSERT_TRUE(loginDemoStudent());
        showRoot(new platform::ViewController);
    }

    QMDemoParloMessageTableViewController* openConversation(const QString& fromId, int rows)
    {
        auto* chat = QMDemoParloMessageTableViewController::createWithFromIdDontHaveUnreadCound(fromId, false);
        chat->setTitle(QStringLiteral("教务处"));
        nav()->pushViewController(chat, false);
        EXPECT_TRUE(TestDriver::waitUntil([&] {
            return !chat->refreshing() && !chat->hasPendingListChanges() && chat->messages().size() == rows;
        }));
        TestDriver::processEvents();
        return chat;
    }

    static QStringList storedIds()
    {
        QStringList ids;
        for (const QVariant& item : KXDataCacheManager::collectEntrys())
            ids << platform::availableStringValue(item.toMap().value("id"));
        return ids;
    }

    // Long-presses the view and chooses the menu's only item.
    // At `at` in the view, or its centre.
    static bool chooseFromMenu(QWidget* view, const QString& expected, const QPoint& at = QPoint(-1, -1))
    {
        auto* menu = platform::EditMenu::sharedMenu();
        const QPoint pos = at.x() < 0 ? view->rect().center() : at;
        if (!TestDriver::longPressAt(view->window(), view->mapTo(view->window(), pos)))
            return false;
        TestDriver::processEvents();
        if (!menu->isMenuVisible() || menu->menuItems().size() != 1)
            return false;
        const QString title = menu->menuItems().first().title;
        if (!expected.isEmpty() && title != expected)
            return false;
        return TestDriver::tapText(title);
    }

    UserCollectTableViewController* openList()
    {
        auto* list = new UserCollectTableViewController;
        nav()->pushViewController(list, false);
        TestDriver::processEvents();
        list->tableView()->layoutIfNeeded();
        return list;
    }

    static UserCollectTableViewCell* card(UserCollectTableViewController* list, int row)
    {
        list->tableView()->layoutIfNeeded();
        return static_cast<UserCollectTableViewCell*>(list->tableView()->cellForRowAtIndexPath(platform::IndexPath(0, row)));
    }
};

// "收藏" in a row's menu stores the notice once, however often it is chosen;
// the list shows article and text cards at their heights, in file order; a
// text card opens its action; "取消收藏" removes a card, and the empty list
// shows its picture.
TEST_F(Favourites, StoredFromTheMenuListedOpenedAndRemoved)
{
    auto* chat = openConversation("1001", 10);
    platform::MessageTableView* table = chat->messageTableView();
    // Page 1 of 1001: 9018 is the article with picture, 9019 the text with
    // the timetable action.
    for (int row : {4, 4, 5}) {
        table->scrollToRowAtIndexPath(platform::IndexPath(0, row), platform::TableViewScrollPosition::Middle, false);
        table->layoutIfNeeded();
        QWidget* cell = table->cellForRowAtIndexPath(platform::IndexPath(0, row));
        ASSERT_TRUE(cell);
        // The card, or the text row beside its bubble.
        if (row == 4)
            ASSERT_TRUE(chooseFromMenu(static_cast<KXMessageTableViewCell*>(cell)->bgBtn(), QString()));
        else
            ASSERT_TRUE(chooseFromMenu(cell, QString(), QPoint(cell->width() - 15, cell->height() / 2)));
        EXPECT_TRUE(hudTexts().contains("收藏成功"));
        // The overlay holds the screen's touches while it shows.
        ASSERT_TRUE(TestDriver::waitUntil([] { return hudTexts().isEmpty(); }));
    }
    EXPECT_EQ(storedIds(), (QStringList{"9018", "9019"}));

    auto* list = openList();
    ASSERT_EQ(list->entries().size(), 2);
    UserCollectTableViewCell* article = card(list, 0);
    UserCollectTableViewCell* text = card(list, 1);
    ASSERT_TRUE(article && text);
    EXPECT_STREQ(article->metaObject()->className(), "UserCollectTableViewCell");
    EXPECT_STREQ(text->metaObject()->className(), "UserCollectTextTableViewCell");
    const double summary = article->msContentLabel()->height();
    EXPECT_EQ(article->height(), 250 + summary);
    EXPECT_EQ(article->msTitleLabel()->text(), "教务处");
    EXPECT_EQ(article->msTipsLabel()->text(), "详细");
    EXPECT_EQ(text->height(), 100 + text->msContentLabel()->height() + 40);
    EXPECT_EQ(text->msTipsLabel()->text(), "查看课表");
    EXPECT_FALSE(list->tipImageView()->isVisible());

    ASSERT_TRUE(TestDriver::tap(text->bgBtn()));
    // The menu action may fetch the menu first.
    ASSERT_TRUE(TestDriver::waitUntil([&] { return nav()->topViewController() != list; }));
    EXPECT_EQ(nav()->topViewController()->className(), "CurriculumViewController");
    nav()->popViewControllerAnimated(false);
    TestDriver::processEvents();

    ASSERT_TRUE(chooseFromMenu(card(list, 0)->bgBtn(), "取消收藏"));
    EXPECT_TRUE(hudTexts().contains("取消收藏"));
    EXPECT_EQ(storedIds(), QStringList{"9019"});
    ASSERT_TRUE(TestDriver::waitUntil([] { return hudTexts().isEmpty(); }));
    ASSERT_EQ(list->entries().size(), 1);
    ASSERT_TRUE(chooseFromMenu(card(list, 0)->bgBtn(), "取消收藏"));
    EXPECT_TRUE(storedIds().isEmpty());
    EXPECT_TRUE(list->tipImageView()->isVisible());
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
}

// Rows of stored items: the sender as title, kinds by notice type, others
// skipped; an article without picture or summary is 130 high.
TEST(FavouriteRows, RecordsAndHeights)
{
    const auto item = [](const QVariant& id, int type, const QVariantMap& text) {
        return QVariantMap{{"id", id},
                           {"createtime", 1764550800000LL},
                           {"notice", QVariantMap{{"type", type},
                                                  {"from_info", QVariantMap{{"name", "教务处"}}},
                                                  {"mulit_text", text}}}};
    };
    const auto records = UserCollectTableViewController::dataEntry2MessageEntry(
        {item(1, 2, {{"title", "标题"}, {"msg_text", QVariant::fromValue(nullptr)}, {"msg_img", QVariant::fromValue(nullptr)}}),
         item("2", 1, {{"text", "正文"}}), item(3, 3, {})});
    ASSERT_EQ(records.size(), 2);
    EXPECT_FALSE(dynamic_cast<UserCollectTextMessage*>(records[0].get()));
    EXPECT_TRUE(dynamic_cast<UserCollectTextMessage*>(records[1].get()));
    EXPECT_EQ(records[0]->msTitle, "教务处");
    EXPECT_EQ(records[0]->msContentImgUrl, "");
    EXPECT_EQ(records[0]->timestamp().toSecsSinceEpoch(), 1764550800);
    EXPECT_EQ(records[1]->msContentText, "正文");
    EXPECT_EQ(UserCollectTableViewCell::heightForObject(*records[0]), 130);
}

// An article card of a sender whose name begins outside the basic plane:
// its tile shows that whole character, and the hairline above "详细" (half
// a point thick, at a half point) is drawn, as the one under the title is.
TEST(FavouriteRows, CardTileAndHairlines)
{
    const QString sender = QString::fromUcs4(U"\U00020BB7野家食堂");
    const auto records = UserCollectTableViewController::dataEntry2MessageEntry(
        {QVariantMap{{"id", 7},
                     {"createtime", 1764550800000LL},
                     {"notice", QVariantMap{{"type", 2},
                                            {"from_info", QVariantMap{{"name", sender}}},
                                            {"mulit_text", QVariantMap{{"title", "午餐供应时间调整"}}}}}}});
    ASSERT_EQ(records.size(), 1);
    UserCollectTableViewCell cell;
    cell.resize(375, int(UserCollectTableViewCell::heightForObject(*records[0])));
    cell.configureCellWithMessage(*records[0]);
    cell.show();
    cell.layoutSubviews();
    EXPECT_EQ(cell.tagLabel()->text(), QString::fromUcs4(U"\U00020BB7"));

    const QImage shot = cell.grab().toImage();
    auto colourAcross = [&](QWidget* line) {
        const QPoint at = line->mapTo(&cell, QPoint(line->width() / 2, 0));
        return shot.pixelColor(at);
    };
    const QColor under = colourAcross(cell.msTopLine());
    EXPECT_EQ(colourAcross(cell.msLine()), under);
    EXPECT_GE(cell.msLine()->height(), 1);
    EXPECT_NE(under, shot.pixelColor(cell.msTopLine()->mapTo(&cell, QPoint(cell.msTopLine()->width() / 2, -3))));
}

// The article page: the signed address the stand-in accepts, the
// conversation's title, and the toggle between "collect" and "uncollect";
// the list is rebuilt after the page removed a favourite.
TEST_F(Favourites, ArticlePageTogglesTheFavourite)
{
    auto* chat = openConversation("1001", 10);
    platform::MessageTableView* table = chat->messageTableView();
    table->scrollToRowAtIndexPath(platform::IndexPath(0, 4), platform::TableViewScrollPosition::Middle, false);
    table->layoutIfNeeded();
    auto* cell = static_cast<KXMessageTableViewCell*>(table->cellForRowAtIndexPath(platform::IndexPath(0, 4)));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(TestDriver::tap(cell->bgBtn()));
    TestDriver::processEvents();
    platform::ViewController* page = nav()->topViewController();
    ASSERT_EQ(page->className(), "NewsDetailWebViewController");
    EXPECT_EQ(page->property("localTitle").toString(), "教务处");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !requestsTo("/notice/article").isEmpty(); }, 30000));
    const standin::RecordedRequest article = requestsTo("/notice/article").first();
    EXPECT_TRUE(article.signatureAccepted);
    EXPECT_EQ(article.query.queryItemValue("iden"), "A2026001");
    EXPECT_TRUE(testsupport::waitUntil([&] { return page->title() == "教务处"; }, 30000));

    QWidget* store = TestDriver::findByName("收藏");
    ASSERT_TRUE(store);
    ASSERT_TRUE(TestDriver::tap(store));
    EXPECT_TRUE(hudTexts().contains("收藏成功"));
    EXPECT_EQ(storedIds(), QStringList{"9018"});
    ASSERT_TRUE(TestDriver::waitUntil([] { return hudTexts().isEmpty(); }));
    QWidget* remove = TestDriver::findByName("取消收藏");
    ASSERT_TRUE(remove);

    // From the list: the stored article opens the same page, whose toggle
    // removes it; back in the list the card is gone.
    nav()->popViewControllerAnimated(false);
    nav()->popViewControllerAnimated(false);
    TestDriver::processEvents();
    auto* list = openList();
    ASSERT_EQ(list->entries().size(), 1);
    ASSERT_TRUE(TestDriver::tap(card(list, 0)->bgBtn()));
    TestDriver::processEvents();
    ASSERT_EQ(nav()->topViewController()->className(), "NewsDetailWebViewController");
    remove = TestDriver::findByName("取消收藏");
    ASSERT_TRUE(remove);
    ASSERT_TRUE(TestDriver::tap(remove));
    EXPECT_TRUE(hudTexts().contains("取消收藏"));
    EXPECT_TRUE(TestDriver::findByName("收藏"));
    nav()->popViewControllerAnimated(false);
    TestDriver::processEvents();
    EXPECT_TRUE(list->entries().isEmpty());
    EXPECT_TRUE(list->tipImageView()->isVisible());
}
