#include "AppFixture.h"

#include "core/KXAPIManager.h"
#include "core/KXFileDownloadView.h"
#include "core/MainViewController.h"
#include "platform/services/PushClient.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Application.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

using platform::TestDriver;

// A page's download card belongs to the login it was opened under. The
// student is signed out (another phone logged in, found as the app becomes
// active) while the card's download waits for the server: the card closes
// and its download stops, so nothing of it shows over the login screen (the
// failure that comes later neither), and a login typed there completes.
TEST(PageDownload, TheKickOutClosesTheCardAndStopsItsDownload)
{
    AppFixture f;
    f.launch();
    f.advance(4.0);
    ASSERT_TRUE(f.logInByTyping());
    auto* shell = qobject_cast<MainViewController*>(f.rootScreen());
    ASSERT_TRUE(shell);
    // The kick-out comes through the check as the app becomes active, not
    // through a push.
    ASSERT_TRUE(f.waitForPushRegistration());
    platform::PushClient::sharedInstance().stop();
    QWidget* window = f.window();

    // 校园, then its card 校园新闻: the bridge page.
    platform::TabBar* bar = shell->tabBar();
    ASSERT_TRUE(TestDriver::tapAt(window, bar->mapTo(window, bar->slotRect(1).center())));
    f.advance(1.0);
    ASSERT_EQ(shell->selectedIndex(), 1);
    platform::ViewController* page = f.openBridgePage();
    ASSERT_TRUE(page);
    // Tab past the page's three links and six buttons to "cli_download".
    ASSERT_TRUE(f.pressPageControlByKeys(page, 10));
    KXFileDownloadView* card = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (card = TestDriver::find<KXFileDownloadView>(window)); }, 8000));
    const QString url = card->fileInfo().value("url").toString();
    ASSERT_TRUE(url.endsWith("/files/download/sized.txt")) << url.toStdString();

    // The file is answered late, and then as a failure.
    constexpr int kHeldMs = 4000;
    standin::ScriptedReply failsLate{standin::ScriptedReply::Kind::HttpStatus, 500, {}, {}, kHeldMs};
    f.servers().scriptNextReplies("/files/download/sized.txt", {failsLate});
    ASSERT_TRUE(TestDriver::tap(card->fileDownloadBtn()));
    QElapsedTimer sinceAsked;
    sinceAsked.start();
    const platform::RequestHandle download = card->operation();
    ASSERT_TRUE(download.isStarted());
    const QPointer<KXFileDownloadView> shown(card);

    // Logged in on another phone; this one finds out as it becomes active.
    ASSERT_TRUE(f.logInFromAnotherDevice("another-phone"));
    platform::Application::sharedApplication()->simulateResignActive();
    platform::Application::sharedApplication()->simulateBecomeActive();
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.rootScreenClass() == "NewLoginViewController"; }));
    ASSERT_LT(sinceAsked.elapsed(), kHeldMs) << "the file came before the sign-out: this shows nothing";

    EXPECT_TRUE(testsupport::waitUntil([&] { return !shown && !TestDriver::find<KXFileDownloadView>(window); }, 3000))
        << "the card stayed over the login screen";
    EXPECT_TRUE(download.isCancelled()) << "its download went on";
    // Past the moment the failure came.
    testsupport::processEventsFor(int(qMax<qint64>(0, kHeldMs + 500 - sinceAsked.elapsed())));
    EXPECT_EQ(TestDriver::findByText(QStringLiteral("文件下载失败"), window), nullptr);
    EXPECT_FALSE(QFileInfo::exists(KXAPIManager::filePathByUrl(url, "sample.txt", QString())));
    EXPECT_FALSE(KXAPIManager::checkFileExistedInFileHashWithFileUrl(url));
    if (HasFailure())
        TestDriver::render(window, QDir(AppFixture::shotsDir()).filePath("kicked_out_with_card.png"));

    // The account is offered again: the password and 登录 log in.
    const LoginScreenViews login = f.loginScreenViews();
    ASSERT_TRUE(login.found());
    EXPECT_EQ(login.user->text(), standin::StandInServers::demoLoginName());
    TestDriver::type(login.pass, standin::StandInServers::demoPassword());
    ASSERT_TRUE(TestDriver::tap(login.button));
    EXPECT_TRUE(testsupport::waitUntil([&] { return f.rootScreenClass() == "MainViewController"; }))
        << "a login typed on the login screen did not complete";
}
