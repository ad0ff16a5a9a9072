#include "tests/account/AccountFixture.h"

#include "core/AppDelegate.h"
#include "core/KXAPIManager.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Values.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TestDriver.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <optional>

namespace {

QString shotsDir()
{
    const QString dir = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../screens"));
    QDir().mkpath(dir);
    return dir;
}

} // namespace

void AccountTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(m_servers.start());
    testsupport::writeTestConfiguration(m_dir.path(), m_servers.campusBaseUrl(), m_servers.noticeBaseUrl());
    platform::Clock::setManual(QDateTime::currentMSecsSinceEpoch());
    // As in the app: every screen lays out between the bars.
    AppDelegate::installViewControllerHooks();
    m_window = std::make_unique<platform::Window>();
    m_window->makeKeyAndVisible();
}

void AccountTest::TearDown()
{
    if (HasFailure() && m_window) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        platform::TestDriver::render(m_window.get(), shotsDir() + QStringLiteral("/failed-%1.%2.png")
                                                                     .arg(QString::fromLatin1(info->test_suite_name()),
                                                                          QString::fromLatin1(info->name())));
    }
    m_window.reset();
    platform::TestDriver::processEvents();
    platform::Clock::reset();
}

void AccountTest::showRoot(platform::ViewController* root)
{
    m_nav = new platform::NavigationController(root);
    m_window->setRootViewController(m_nav);
    platform::TestDriver::processEvents();
}

void AccountTest::advance(double seconds)
{
    platform::Clock::advance(qRound64(seconds * 1000));
    platform::TestDriver::processEvents();
}

bool AccountTest::login(const QString& name, const QString& password)
{
    return testsupport::logInThroughApi(name, password);
}

bool AccountTest::loginDemoStudent()
{
    return login(standin::StandInServers::demoLoginName(), standin::StandInServers::demoPassword());
}

bool AccountTest::serverAcceptsLogin(const QString& name, const QString& password)
{
    auto accepted = std::make_shared<std::optional<bool>>();
    KXAPIManager::apiUserLonginWithLoginName(
        name, password,
        [accepted](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            *accepted = !error && platform::boolValue(reply.toMap().value(QStringLiteral("Success")));
        });
    testsupport::waitUntil([accepted] { return accepted->has_value(); }, 5000);
    return accepted->value_or(false);
}

QList<standin::RecordedRequest> AccountTest::requestsTo(const QString& path) const
{
    QList<standin::RecordedRequest> matching;
    for (const auto& r : m_servers.requests())
        if (r.path == path)
            matching << r;
    return matching;
}

QStringList AccountTest::toastTexts()
{
    QStringList texts;
    for (platform::ProgressHUD* hud : platform::ProgressHUD::allHUDsForView(nullptr))
        if (hud->mode() == platform::ProgressHUD::ModeText)
            texts << hud->detailsLabelText();
    return texts;
}

int AccountTest::busyOverlays(platform::ViewController* screen)
{
    return screen ? int(platform::ProgressHUD::allHUDsForView(screen->view()).size()) : 0;
}

platform::AlertView* AccountTest::shownAlert()
{
    for (platform::AlertView* alert : platform::Window::keyWindow()->findChildren<platform::AlertView*>())
        if (alert->isVisible())
            return alert;
    return nullptr;
}

bool AccountTest::waitForReply(const QString& path, int count, platform::ViewController* screen)
{
    // The reply may take the screen away.
    const QPointer<platform::ViewController> weak(screen);
    return testsupport::waitUntil(
        [&] { return requestsTo(path).size() >= count && busyOverlays(weak) == 0; }, 8000);
}
