/*
 * Walks the me tab of a logged-in app: the tab is picked by tapping the tab bar, and settings is
 * pushed from it. Sign-out, feedback and the version sheet are then checked from these screens.
 * The two helpers return null instead of failing, so each test asserts on the result. openMeTab
 * waits for the summary request and for loading to end, and openSettings waits for the pushed
 * screen and its bind-info request. The last tests render the tab and the settings list at two
 * window sizes into the shots directory.
 */
#include "AppFixture.h"

#include "account/NewMeViewController.h"
#include "account/SettingsViewController.h"
#include "core/AppVersionView.h"
#include "core/CheckVersion.h"
#include "core/KXDataCacheManager.h"
#include "core/MainViewController.h"
#include "core/UserInfoManager.h"
#include "notices/KXFeedbackViewController.h"
#include "notices/QMMessage.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PushClient.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using platform::TestDriver;

namespace {

// The helpers wait on the counts of these two paths to know that each screen has fetched its data.
const QString kSummary = QStringLiteral("/ajax/AjaxSystem/GetStudentSimpleInfo");
const QString kBindInfo = QStringLiteral("/ajax/AjaxSystem/GetBindAccountInfo");

// Adds one for each recorded request on the path, over the whole log since the last clear.
int requestCount(AppFixture& f, const QString& path)
{
    int n = 0;
    for (const auto& r : f.servers().requests())
        n += r.path == path;
    return n;
}

// Logged in, launched, the me tab selected through the tab bar and its
// summary answered.
NewMeViewController* openMeTab(AppFixture& f)
{
    MainViewController* shell = f.launchLoggedIn();
    if (!shell)
        return nullptr;
    QWidget* bar = shell->tabBar();
    // The tap lands at seven eighths of the bar's width, which is the centre of the last item when
    // the bar holds four equal items. That matches index 3, which is read below.
    const QPoint p = bar->mapTo(f.window(), QPoint(bar->width() * 7 / 8, bar->height() / 2));
    if (!TestDriver::tapAt(f.window(), p))
        return nullptr;
    TestDriver::processEvents();
    auto* tab = qobject_cast<NewMeViewController*>(shell->viewControllers().value(3));
    // value(3) gives null when there are fewer controllers, so the cast fails and the helper
    // returns null. The wait allows 8 seconds for the summary request and for loading to end.
    if (!tab || !TestDriver::waitUntil([&] { return requestCount(f, kSummary) >= 1 && !tab->isLoading(); }, 8000))
        return nullptr;
    f.advance(1.0);
    return tab;
}

SettingsViewController* openSettings(AppFixture& f, NewMeViewController* tab)
{
    if (!TestDriver::tapText(QStringLiteral("设置"), tab->view()))
        return nullptr;
    SettingsViewController* settings = nullptr;
    TestDriver::waitUntil([&] {
        // Each turn reads the top of the root stack again, so the pointer is set as soon as the
        // push lands. If the wait times out, it stays null.
        settings = qobject_cast<SettingsViewController*>(f.rootNavigation()->topViewController());
        return settings != nullptr;
    });
    if (!settings)
        return nullptr;
    f.advance(1.0);
    // After the bind-info request, 200 ms of events and one more second of fixture time pass
    // before the helper returns the screen.
    TestDriver::waitUntil([&] { return requestCount(f, kBindInfo) >= 1; }, 8000);
    testsupport::processEventsFor(200);
    f.advance(1.0);
    return settings;
}

} // namespace

// From the me tab to the settings and out: "退出" clears the alias and the
// record, shows the login screen, deletes the conversation caches and keeps
// the others.
TEST(MeTabFlow, SignOutFromTheSettings)
{
    AppFixture f;
    NewMeViewController* tab = openMeTab(f);
    ASSERT_NE(tab, nullptr);
    EXPECT_NE(TestDriver::findByText(QStringLiteral("张晓明"), tab->view()), nullptr);
    SettingsViewController* settings = openSettings(f, tab);
    ASSERT_NE(settings, nullptr);

    // One conversation cache for id 1001 and one list cache are written, so sign-out can be seen
    // to delete the first kind and keep the second.
    KXDataCacheManager::saveCurrentUserChatViewCacheWithData(QVariantList{QVariantMap{{"id", 1}}}, "1001");
    KXDataCacheManager::saveCurrentUserChatListCacheWithData(QVariantList{QVariantMap{{"from_id", "1001"}}});
    const QDir documents(platform::documentsDirectory());
    // Matches file names in the documents directory by pattern. It is called again after sign-out
    // to see the files gone.
    auto chatviewFiles = [&] { return documents.entryList({QStringLiteral("*chatview_*")}, QDir::Files); };
    ASSERT_FALSE(chatviewFiles().isEmpty());

    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("退出登录"), settings->view()));
    // The first AlertView under the window is the confirmation, and its "退出" button carries out
    // the sign-out.
    platform::AlertView* alert = f.window()->findChild<platform::AlertView*>();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("退出"), alert));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return f.rootScreenClass() == "NewLoginViewController"; }));
    EXPECT_FALSE(UserInfoManager::sharedInstance().isUserLoginning());
    EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().objectForKey("userInfo").toMap().isEmpty());
    EXPECT_EQ(platform::PushClient::sharedInstance().alias(), "");
    EXPECT_TRUE(chatviewFiles().isEmpty());
    EXPECT_FALSE(documents.entryList({QStringLiteral("*chatlist*")}, QDir::Files).isEmpty());
}

// "意见反馈" opens the feedback conversation with the tab's student summary:
// the student's entries on the right under the name from the summary, the
// answers on the left under "系统"; a text typed and sent shows after the
// refetch.
TEST(MeTabFlow, FeedbackFromTheMeTab)
{
    AppFixture f;
    NewMeViewController* tab = openMeTab(f);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("意见反馈"), tab->view()));
    KXFeedbackViewController* feedback = nullptr;
    ASSERT_TRUE(TestDriver::waitUntil([&] {
        feedback = qobject_cast<KXFeedbackViewController*>(f.rootNavigation()->topViewController());
        // The wait needs the feedback screen on top, no refresh or pending list change, and
        // exactly nine records, so every fixture message is loaded before inspection.
        return feedback && !feedback->refreshing() && !feedback->hasPendingListChanges()
            && feedback->messages().size() == 9;
    }, 8000));
    f.advance(1.0);
    EXPECT_EQ(feedback->studentInfo().value("Name").toString(), QStringLiteral("张晓明"));
    QStringList senders;
    for (const ConversationRecordPtr& r : feedback->messages()) {
        // Each record must be a QMMessage. Joining bubble type and sender lets both sides be
        // checked: 1 for the system's entries and 0 for the student's.
        auto m = std::dynamic_pointer_cast<QMMessage>(r);
        ASSERT_TRUE(m);
        senders << QStringLiteral("%1 %2").arg(m->bubbleMessageType).arg(m->sender);
        // System entries use the notice server's admin picture, and every other entry uses the
        // photo from the student summary.
        EXPECT_EQ(m->avatarUrl, m->sender == QStringLiteral("系统") ? f.servers().noticeBaseUrl() + "/files/images/admin.png"
                                                                     : feedback->studentInfo().value("Photo").toString());
    }
    EXPECT_TRUE(senders.contains(QStringLiteral("1 系统")));
    EXPECT_TRUE(senders.contains(QStringLiteral("0 张晓明")));
    ASSERT_TRUE(TestDriver::type(feedback->messageInputView()->inputTextView(), QStringLiteral("宿舍热水时间能延长吗")));
    // Return sends the text. The wait then needs it as the last record with no refresh running,
    // and the input must be empty afterwards.
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Return));
    ASSERT_TRUE(TestDriver::waitUntil([&] {
        auto last = std::dynamic_pointer_cast<QMMessage>(feedback->messages().value(feedback->messages().size() - 1));
        return last && last->text == QStringLiteral("宿舍热水时间能延长吗") && !feedback->refreshing();
    }, 8000));
    EXPECT_EQ(feedback->messageInputView()->inputTextView()->toPlainText(), "");
}

// A newer version found by the settings row opens the sheet; a tap on the
// dimmed background leaves it open.
TEST(MeTabFlow, NewerVersionSheetFromTheSettings)
{
    AppFixture f;
    NewMeViewController* tab = openMeTab(f);
    ASSERT_NE(tab, nullptr);
    SettingsViewController* settings = openSettings(f, tab);
    ASSERT_NE(settings, nullptr);
    // Both the global check and the row's own check must be idle, so the scripted newer version
    // answers the tap below.
    testsupport::waitUntil([&] { return !CheckVersion::isChecking() && !settings->checkVersionTableViewCell()->isVersionChecking(); });
    standin::ScriptedReply newer;
    newer.kind = standin::ScriptedReply::Kind::RawBody;
    newer.body = QJsonDocument(QJsonObject{{"Success", true},
                                           {"ReturnObj", QJsonObject{{"VersionNumber", 101}, {"IsMust", false},
                                                                     {"UpdateDetail", "<p>新版本</p>"},
                                                                     {"DownLoadPath", "https://example.edu/app"}}},
                                           {"Msg", ""}, {"Code", 0}})
                     .toJson(QJsonDocument::Compact);
    f.servers().scriptNextReplies(QStringLiteral("/ajax/AjaxSystem/GetMobileVersion"), {newer});
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("检查更新"), settings->view()));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return TestDriver::find<AppVersionView>(f.window()) != nullptr; }, 8000));
    f.advance(1.0);
    TestDriver::tapAt(f.window(), QPoint(f.window()->width() / 2, 100));
    f.advance(1.0);
    AppVersionView* sheet = TestDriver::find<AppVersionView>(f.window());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
}

// The me tab and the settings list at a phone size, for a look.
void renderScreens(const QSize& size)
{
    // The size is set before the fixture is built, so its window takes this size.
    platform::Window::setDefaultSize(size);
    AppFixture f;
    NewMeViewController* tab = openMeTab(f);
    ASSERT_NE(tab, nullptr);
    const QString suffix = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    // The avatar comes over the network.
    testsupport::processEventsFor(500);
    // Shots are named by size, for example me-tab-375x667.png, in the fixture's shots directory.
    EXPECT_TRUE(TestDriver::render(f.window(), AppFixture::shotsDir() + "/me-tab-" + suffix + ".png"));
    SettingsViewController* settings = openSettings(f, tab);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(TestDriver::render(f.window(), AppFixture::shotsDir() + "/settings-" + suffix + ".png"));
}

TEST(MeTabFlow, Screenshots375x667) { renderScreens(QSize(375, 667)); }
TEST(MeTabFlow, Screenshots320x568) { renderScreens(QSize(320, 568)); }
