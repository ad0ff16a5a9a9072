/*
 * Tests the discovery directory, its per-service detail screen and the web screen they open, all
 * against the fixture's scripted servers. One standalone test checks the static sectionsOfRecords
 * split. The other tests open the discovery tab, tap its 添加服务 button and wait for the directory's
 * load. They then open a detail by the record's app_name and work its add and delete buttons.
 * Results are read from controller state (forAdd, appInfo, dataEntry), visible rows, toasts,
 * screen-reader output and the number of requests each server path received. Scripted replies are
 * set before the tap that sends the request.
 */
#include "campus/DiscoveryAddAppViewController.h"
#include "campus/DiscoveryAppDetailViewController.h"
#include "campus/DiscoveryQvTextViewTableViewCell.h"
#include "core/web/KXWebJsbridgeQzWebViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/RichTextView.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/campus/DiscoveryFixture.h"
#include "tests/support/TestSupport.h"

using namespace platform;

namespace {

// Flattens each section to "title:name,name" so a whole sectioning compares as one string list. A
// record without an app_name adds an empty name, which gives the trailing comma seen below.
QStringList sectionTitles(const QVariantList& sections)
{
    QStringList titles;
    for (const QVariant& s : sections) {
        QStringList names;
        for (const QVariant& r : s.toMap().value("item").toList())
            names << r.toMap().value("app_name").toString();
        titles << s.toMap().value("title").toString() + ":" + names.join(",");
    }
    return titles;
}

} // namespace

// Only is_added true goes to 已添加. False, a missing flag and null all count as not added, and the
// not-added section comes first. Duplicates stay in, and a section with no records is left out, so
// an empty input gives no sections.
TEST(DirectorySections, SplitByIsAddedWithNoEmptySection)
{
    const QVariantMap a{{"app_name", "A"}, {"is_added", true}};
    const QVariantMap b{{"app_name", "B"}, {"is_added", false}};
    const QVariantMap c{{"app_name", "C"}};                         // no flag: not added
    const QVariantMap d{{"app_name", "D"}, {"is_added", QVariant::fromValue(nullptr)}};
    struct Case {
        QVariantList records;
        QStringList sections;
    } cases[] = {
        {{a, b, c, d}, {"未添加:B,C,D", "已添加:A"}},
        {{a, a}, {"已添加:A,A"}},
        {{c}, {"未添加:C"}},
        {{}, {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(sectionTitles(DiscoveryAddAppViewController::sectionsOfRecords(k.records)), k.sections);
}

// Adds directory navigation to the discovery fixture: open the directory, open a detail by name,
// pop a screen, and wait for busy overlays to clear.
class DirectoryTest : public DiscoveryTest {
protected:
    // The tab, then its add button, until the directory has its list.
    DiscoveryAddAppViewController* openDirectory()
    {
        // The tab's list must finish loading before 添加服务 is tapped. The EXPECT records a timeout
        // but carries on.
        openDiscovery();
        EXPECT_TRUE(waitForList());
        if (!TestDriver::tap(TestDriver::findByName("添加服务")))
            return nullptr;
        TestDriver::processEvents();
        auto* directory = qobject_cast<DiscoveryAddAppViewController*>(top());
        // The directory loads its own list once pushed. A null return means the push failed or the
        // load took longer than 8000 ms, so a non-null directory has its dataEntry filled.
        if (!directory || !testsupport::waitUntil([&] { return !directory->loading(); }, 8000))
            return nullptr;
        TestDriver::processEvents();
        return directory;
    }

    DiscoveryAppDetailViewController* openDetail(DiscoveryAddAppViewController* directory, const QString& name)
    {
        // Searches the directory's data, not the table, for the first record with that name, then
        // taps the row at the same section and index.
        const QVariantList sections = directory->dataEntry();
        for (int s = 0; s < sections.size(); ++s) {
            const QVariantList items = sections[s].toMap().value("item").toList();
            for (int r = 0; r < items.size(); ++r)
                if (items[r].toMap().value("app_name").toString() == name) {
                    if (!tapRow(directory->tableView(), s, r))
                        return nullptr;
                    return qobject_cast<DiscoveryAppDetailViewController*>(top());
                }
        }
        // A name with no record gives null.
        return nullptr;
    }

    void back()
    {
        // Pops without animation, so the previous screen is on top after one pass of events.
        m_nav->popViewControllerAnimated(false);
        TestDriver::processEvents();
    }

    bool waitForOverlaysGone(ViewController* screen)
    {
        // Polls the screen's busy overlays until none remain, for up to 8000 ms.
        return testsupport::waitUntil([&] { return busyOverlays(screen) == 0; }, 8000);
    }
};

// The stand-in's directory for the demo student: a record without the flag
// and one with null texts sort with the services not yet added.
TEST_F(DirectoryTest, TheDirectoryShowsNotAddedAboveAdded)
{
    DiscoveryAddAppViewController* directory = openDirectory();
    ASSERT_TRUE(directory);
    EXPECT_EQ(directory->title(), "服务");
    // Four not-added records, the last with an empty name, then the two added ones.
    EXPECT_EQ(sectionTitles(directory->dataEntry()),
              QStringList({"未添加:心理咨询,校车时刻,就业信息,图书馆座位,", "已添加:校园地图,失物招领"}));
    EXPECT_EQ(rowNames(directory->tableView()),
              QStringList({"心理咨询", "校车时刻", "就业信息", "图书馆座位", "", "校园地图", "失物招领"}));
    // Exactly one record arrives without is_added, yet it sorts with the not-added services.
    int withoutFlag = 0;
    for (const QVariant& section : directory->dataEntry())
        for (const QVariant& record : section.toMap().value("item").toList())
            withoutFlag += record.toMap().contains("is_added") ? 0 : 1;
    EXPECT_EQ(withoutFlag, 1);
}

// Adding turns the detail into the added form at once; "进入…" opens the
// address the add reply gave; the directory and the tab load again.
TEST_F(DirectoryTest, AddingFlipsTheDetailAndEntersTheReturnedAddress)
{
    DiscoveryAddAppViewController* directory = openDirectory();
    ASSERT_TRUE(directory);
    DiscoveryAppDetailViewController* detail = openDetail(directory, "心理咨询");
    ASSERT_TRUE(detail);
    // 心理咨询 is not added, so the detail shows only the add button and a single section.
    EXPECT_TRUE(detail->forAdd());
    EXPECT_TRUE(detail->addBtn()->isVisible());
    EXPECT_FALSE(detail->deleteBtn()->isVisible());
    EXPECT_EQ(detail->tableView()->numberOfSections(), 1);

    // The scripted add reply's data is an address on the notice server.
    const QString returned = expand("{notice}/web/xinli.html?ticket=new");
    scriptData("/open/addmyapp", returned);
    ASSERT_TRUE(TestDriver::tap(detail->addBtn()));
    // forAdd turns false on the same screen, without reopening it; the wait covers the request's
    // round trip.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !detail->forAdd(); }, 8000));
    TestDriver::processEvents();
    EXPECT_TRUE(toastTexts().contains("添加成功"));
    EXPECT_TRUE(detail->deleteBtn()->isVisible());
    EXPECT_FALSE(detail->addBtn()->isVisible());
    // A second section appears, holding the 进入 row named after the service.
    ASSERT_EQ(rowNames(detail->tableView()), QStringList({"服务介绍", "进入心理咨询"}));
    // The add request carried this service's id as app_id.
    EXPECT_EQ(requestsTo("/open/addmyapp").last().query.queryItemValue("app_id"), "3");
    testsupport::advanceClock(2);   // the toast goes

    // Section 1, row 0 is the 进入 row, and it pushes the web screen at exactly the address the add
    // reply returned.
    ASSERT_TRUE(tapRow(detail->tableView(), 1, 0));
    auto* web = qobject_cast<KXWebJsbridgeQzWebViewController*>(top());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url().toString(), returned);
    // Two pops leave the web screen and then the detail, which puts the directory back on top.
    back();
    back();

    // The directory loaded again (with its overlay); the tab dropped its
    // list and loads it when it shows again. (The add above was the
    // scripted reply: the stand-in's lists are as they were.)
    ASSERT_TRUE(testsupport::waitUntil([&] { return !directory->loading(); }, 8000));
    // Two list requests: the first load and the reload after the add.
    EXPECT_EQ(requestCount("/open/applist"), 2);
    // The tab has cleared its data and does not reload while it is hidden.
    EXPECT_FALSE(m_tab->dataEntry().has_value());
    // Popping the directory shows the tab, which asks for its list a second time and shows the
    // same two rows.
    back();
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(requestCount("/open/myapplist"), 2);
    EXPECT_EQ(rowNames(m_tab->tableView()), QStringList({"校园地图", "失物招领"}));
}

// A screen reader reads the detail as it shows: the introduction with its
// title, and the state mark's words, which follow the state.
TEST_F(DirectoryTest, AScreenReaderReadsTheIntroductionAndTheStateMark)
{
    DiscoveryAddAppViewController* directory = openDirectory();
    ASSERT_TRUE(directory);
    DiscoveryAppDetailViewController* detail = openDetail(directory, "心理咨询");
    ASSERT_TRUE(detail);
    // Row (0, 0) is the introduction cell. Its spoken form joins the section title 服务介绍 and the
    // cell's text with a comma.
    auto* intro = static_cast<DiscoveryQvTextViewTableViewCell*>(detail->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(intro);
    const QString text = intro->textView()->attributedText().text;
    ASSERT_FALSE(text.isEmpty());
    QStringList read = testsupport::readAloud(m_window.get());
    EXPECT_TRUE(read.contains("服务介绍, " + text)) << read.join(" | ").toStdString();
    // Before the add, the state mark reads 未添加.
    EXPECT_TRUE(read.contains("未添加")) << read.join(" | ").toStdString();

    ASSERT_TRUE(TestDriver::tap(detail->addBtn()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !detail->forAdd(); }, 8000));
    TestDriver::processEvents();
    read = testsupport::readAloud(m_window.get());
    EXPECT_TRUE(read.contains("已添加")) << read.join(" | ").toStdString();
    // After the add, the mark's words change and the old words are no longer read.
    EXPECT_FALSE(read.contains("未添加"));
}

// Against the stand-in itself: an added service moves to "已添加" in the
// directory and joins the tab's rows; a stopped one goes back.
TEST_F(DirectoryTest, TheListsFollowAddAndStop)
{
    DiscoveryAddAppViewController* directory = openDirectory();
    ASSERT_TRUE(directory);
    DiscoveryAppDetailViewController* detail = openDetail(directory, "心理咨询");
    ASSERT_TRUE(detail);
    // No reply is scripted here, so the add changes the servers' own lists.
    ASSERT_TRUE(TestDriver::tap(detail->addBtn()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !detail->forAdd(); }, 8000));
    // The add reloads the directory, and its last section gains 心理咨询 at the end.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !directory->loading(); }, 8000));
    EXPECT_EQ(sectionTitles(directory->dataEntry()).last(), "已添加:校园地图,失物招领,心理咨询");
    testsupport::advanceClock(2);

    ASSERT_TRUE(TestDriver::tap(detail->deleteBtn()));
    // Stopping goes through the confirm alert before any request is sent.
    ASSERT_TRUE(TestDriver::tapText("确定", shownAlert()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return detail->forAdd(); }, 8000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !directory->loading(); }, 8000));
    // After the stop, the service leaves 已添加.
    EXPECT_EQ(sectionTitles(directory->dataEntry()).last(), "已添加:校园地图,失物招领");
    // Added again, so the tab's reload at the end shows it as the third row.
    ASSERT_TRUE(TestDriver::tap(detail->addBtn()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !detail->forAdd(); }, 8000));
    back();
    back();
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(rowNames(m_tab->tableView()), QStringList({"校园地图", "失物招领", "心理咨询"}));
}

// Stopping asks first: "取消" sends nothing, "确定" turns the screen into the
// not-added form without a toast.
TEST_F(DirectoryTest, StoppingAsksFirst)
{
    DiscoveryAddAppViewController* directory = openDirectory();
    ASSERT_TRUE(directory);
    DiscoveryAppDetailViewController* detail = openDetail(directory, "校园地图");
    ASSERT_TRUE(detail);
    // 校园地图 is already added, so the detail offers the delete button.
    ASSERT_FALSE(detail->forAdd());

    ASSERT_TRUE(TestDriver::tap(detail->deleteBtn()));
    AlertView* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(TestDriver::findByText("您确定要停用该服务？", alert));
    // The layer's alert, which a screen reader hears with its title and message.
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "您确定要停用该服务？");
    const QStringList read = testsupport::readAloud(m_window.get());
    EXPECT_TRUE(read.contains("提示") && read.contains("您确定要停用该服务？")) << read.join(" | ").toStdString();
    ASSERT_TRUE(TestDriver::tapText("取消", alert));
    TestDriver::processEvents();
    // Events run for 100 ms so that a request the cancel had sent would show in the count.
    testsupport::processEventsFor(100);
    EXPECT_EQ(requestCount("/open/delmyapp"), 0);
    EXPECT_FALSE(detail->forAdd());

    ASSERT_TRUE(TestDriver::tap(detail->deleteBtn()));
    ASSERT_TRUE(shownAlert());
    ASSERT_TRUE(TestDriver::tapText("确定", shownAlert()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return detail->forAdd(); }, 8000));
    TestDriver::processEvents();
    // Confirming sends exactly one delete request.
    EXPECT_EQ(requestCount("/open/delmyapp"), 1);
    // A successful stop shows no toast, unlike a successful add.
    EXPECT_TRUE(toastTexts().isEmpty());
    EXPECT_TRUE(detail->addBtn()->isVisible());
    // Back in the not-added form, the detail has only its one section.
    EXPECT_EQ(detail->tableView()->numberOfSections(), 1);
}

// A refused or failed add or stop leaves the screen as it was.
TEST_F(DirectoryTest, FailuresChangeNothing)
{
    DiscoveryAddAppViewController* directory = openDirectory();
    ASSERT_TRUE(directory);
    // The directory's sections before any attempt, to compare with at the end.
    const QStringList sections = sectionTitles(directory->dataEntry());
    // A notice-server error whose message becomes the toast.
    standin::ScriptedReply refused;
    refused.kind = standin::ScriptedReply::Kind::NoticeError;
    refused.message = "服务已下线";
    // An HTTP 500, which shows the general network toast instead of a server message.
    standin::ScriptedReply down;
    down.kind = standin::ScriptedReply::Kind::HttpStatus;
    down.code = 500;
    const QString network = "当前网络不可用，请检查您的网络设置";
    struct Case {
        const char* service;
        const char* path;
        standin::ScriptedReply reply;
        QString toast;
    };
    // Two adds on a not-added service and one stop on an added one; forAdd decides which button
    // path runs.
    for (const Case& c : {Case{"心理咨询", "/open/addmyapp", refused, "服务已下线"},
                          Case{"心理咨询", "/open/addmyapp", down, network},
                          Case{"失物招领", "/open/delmyapp", refused, "服务已下线"}}) {
        SCOPED_TRACE(std::string(c.path) + " " + c.toast.toStdString());
        DiscoveryAppDetailViewController* detail = openDetail(directory, c.service);
        ASSERT_TRUE(detail);
        const bool forAdd = detail->forAdd();
        const QVariantMap appInfo = detail->appInfo();
        m_servers.scriptNextReplies(c.path, {c.reply});
        if (forAdd) {
            ASSERT_TRUE(TestDriver::tap(detail->addBtn()));
        } else {
            ASSERT_TRUE(TestDriver::tap(detail->deleteBtn()));
            ASSERT_TRUE(TestDriver::tapText("确定", shownAlert()));
        }
        // The expected toast must show before the overlays are waited out and the state is
        // checked.
        ASSERT_TRUE(testsupport::waitUntil([&] { return toastTexts().contains(c.toast); }, 8000));
        ASSERT_TRUE(waitForOverlaysGone(detail));
        // forAdd, appInfo and the add button's visibility all match their values from before the
        // attempt.
        EXPECT_EQ(detail->forAdd(), forAdd);
        EXPECT_EQ(detail->appInfo(), appInfo);
        EXPECT_EQ(detail->addBtn()->isVisible(), forAdd);
        // Lets the toast leave so the third case, which expects the same 服务已下线 text, cannot match
        // the old toast.
        testsupport::advanceClock(2);
        back();
    }
    // No failure reloads the directory: one list request in all, and the sections are as they
    // were.
    EXPECT_EQ(requestCount("/open/applist"), 1);
    EXPECT_EQ(sectionTitles(directory->dataEntry()), sections);
}

// A long description grows its row to the text's height + 22 points; a
// record of null texts shows empty texts.
TEST_F(DirectoryTest, TheDescriptionRowFitsItsText)
{
    DiscoveryAddAppViewController* directory = openDirectory();
    ASSERT_TRUE(directory);
    DiscoveryAppDetailViewController* detail = openDetail(directory, "图书馆座位");
    ASSERT_TRUE(detail);
    TableView* table = detail->tableView();
    table->layoutIfNeeded();
    auto* row = qobject_cast<DiscoveryQvTextViewTableViewCell*>(table->cellForRowAtIndexPath(IndexPath(0, 0)));
    ASSERT_TRUE(row);
    // The record's introduction, from which heightForTextAtIndexPathTableView computes the row
    // height.
    const QString text = detail->appInfo().value("introduction").toString();
    const double height = DiscoveryQvTextViewTableViewCell::heightForTextAtIndexPathTableView(text, IndexPath(0, 0), table);
    // Over 100 points, so this description is long enough to grow the row.
    EXPECT_GT(height, 100);
    // The row's height matches the computed height to within a point.
    EXPECT_NEAR(row->height(), height, 1);
    // The text view's height plus the 22 points of padding covers the row, with one point allowed
    // for rounding.
    EXPECT_GE(row->textView()->height() + 22, int(height) - 1);
    back();

    // The record with an empty name has null texts. Its detail is in the add form, with only the
    // introduction row.
    detail = openDetail(directory, "");
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->forAdd());
    EXPECT_EQ(rowNames(detail->tableView()), QStringList({"服务介绍"}));
}

// A real description, even a long list of rules, shows whole in a row as
// tall as its text; only a text far beyond any real one (a hostile
// directory) is cut, after thousands of characters, and ends in "…".
// Either way the row fits what it shows.
TEST_F(DirectoryTest, AHugeDescriptionEndsWhereItsRowStops)
{
    QString rules;
    // Numbered rule lines are added until the text reaches at least 3000 characters, then it is
    // cut to exactly 3000.
    for (int i = 1; rules.size() < 3000; ++i)
        rules += QStringLiteral("第%1条：每人每天限约两次。\n").arg(i);
    rules.truncate(3000);
    // One sentence repeated 20000 times, far longer than the cut-off.
    const QString huge = QStringLiteral("图书馆座位预约须知：每人每天限约两次，迟到十五分钟视为放弃。").repeated(20000);
    // Replaces the directory's list with just these two records.
    scriptData("/open/applist",
               QVariantList{QVariantMap{{"id", 8}, {"app_name", "自习室"}, {"app_icon", ""},
                                        {"app_url", "http://127.0.0.1:9/b.html"}, {"introduction", rules},
                                        {"is_added", false}},
                            QVariantMap{{"id", 9}, {"app_name", "图书馆座位"}, {"app_icon", ""},
                                        {"app_url", "http://127.0.0.1:9/a.html"}, {"introduction", huge},
                                        {"is_added", false}}});
    DiscoveryAddAppViewController* directory = openDirectory();
    ASSERT_TRUE(directory);
    struct Case {
        QString name;
        QString description;
        bool whole;
    } cases[] = {{"自习室", rules, true}, {"图书馆座位", huge, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        DiscoveryAppDetailViewController* detail = openDetail(directory, c.name);
        ASSERT_TRUE(detail);
        TableView* table = detail->tableView();
        table->layoutIfNeeded();
        auto* row = qobject_cast<DiscoveryQvTextViewTableViewCell*>(table->cellForRowAtIndexPath(IndexPath(0, 0)));
        ASSERT_TRUE(row);
        const QString shown = row->textView()->attributedText().text;
        const double height =
            DiscoveryQvTextViewTableViewCell::heightForTextAtIndexPathTableView(c.description, IndexPath(0, 0), table);
        if (c.whole) {
            // The 3000-character rules show whole.
            EXPECT_TRUE(shown == c.description) << shown.size() << " of " << c.description.size() << " characters";
            const double textHeight =
                measureRichText(AttributedText{c.description, {}, {}}, row->textView()->style(), row->textView()->width())
                    .height();
            // The computed height is the measured text height plus 22.
            EXPECT_NEAR(height, textHeight + 22, 1);
            // Above 4100 points, so the row is not held to a short fixed maximum.
            ASSERT_GT(height, 4100) << "a description taller than a short cap";
        } else {
            // The cut text ends in U+2026 and, without that character, is a prefix of the
            // description.
            ASSERT_TRUE(shown.endsWith(QChar(0x2026)));
            EXPECT_TRUE(c.description.startsWith(shown.chopped(1)));
            // More than 6000 characters remain, but fewer than a quarter of the whole.
            EXPECT_GT(shown.size(), 6000);
            EXPECT_LT(shown.size(), c.description.size() / 4);
        }
        // In both cases the row's height equals the computed height, and the text view plus
        // padding fills the row.
        EXPECT_NEAR(row->height(), height, 1);
        EXPECT_GE(row->textView()->height() + 22, int(height) - 1) << "the row shows all it holds";
        back();
    }
}
