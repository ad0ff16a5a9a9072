#include "tests/menu/MenuFixture.h"

#include "core/KXAPIManager.h"
#include "core/UserInfoManager.h"
#include "core/ZiZavidadureAppConfigManager.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TestDriver.h"
#include "tests/menu/TestScreens.h"

#include <QFile>

void ScreenTest::SetUp()
{
    // Registered before any screen is made, so building a screen by the class name
    // CurriculumViewController yields a TimetableScreen.
    platform::ViewController::registerClass<TimetableScreen>(QStringLiteral("CurriculumViewController"));
    platform::Animation::setEnabled(false);
    m_window = std::make_unique<platform::Window>();
    m_window->makeKeyAndVisible();
    m_root = new PlainScreen;
    m_nav = new platform::NavigationController(m_root);
    m_window->setRootViewController(m_nav);
    platform::TestDriver::processEvents();
}

void ScreenTest::TearDown()
{
    m_window.reset();
    platform::TestDriver::processEvents();
}

QStringList ScreenTest::toastTexts()
{
    QStringList texts;
    for (platform::ProgressHUD* hud : platform::ProgressHUD::allHUDsForView(nullptr))
        texts << hud->labelText() << hud->detailsLabelText();
    // Drops empty label and details texts, so a toast with only one of them gives one entry.
    texts.removeAll(QString());
    return texts;
}

void MenuTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(m_servers.start(m_serverOptions));
    // The configuration must name the running servers before the screens are built; a failed
    // assertion above returns before ScreenTest::SetUp runs.
    testsupport::writeTestConfiguration(m_dir.path(), m_servers.campusBaseUrl(), m_servers.noticeBaseUrl());
    ScreenTest::SetUp();
}

bool MenuTest::login(const QString& name, const QString& password)
{
    return testsupport::logInThroughApi(name, password);
}

bool MenuTest::loginDemoStudent()
{
    return login(standin::StandInServers::demoLoginName(), standin::StandInServers::demoPassword());
}

bool MenuTest::refreshAndWait()
{
    auto& manager = ZiZavidadureAppConfigManager::sharedInstance();
    manager.refreshLocalKeltoAppMenuInfo();
    return testsupport::waitUntil([&] { return !manager.refreshing(); }, 8000);
}

QList<standin::RecordedRequest> MenuTest::requestsTo(const QString& path) const
{
    QList<standin::RecordedRequest> matching;
    for (const auto& r : m_servers.requests())
        if (r.path == path)
            matching << r;
    return matching;
}
