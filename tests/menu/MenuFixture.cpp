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

namespace {

void writeConfiguration(const QString& dir, const QString& host1, const QString& host2)
{
    const QString path = dir + QStringLiteral("/KXAppMainConfig.plist");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict>"
        "<key>KX_App_Main_Is_Publish</key><false/>"
        "<key>KX_App_School_Name</key><string>测试大学</string>"
        "<key>KX_App_Main_Host</key><dict><key>KX_App_Main_Host_Test</key><dict>"
        "<key>KX_App_Main_Host_1</key><string>%1</string>"
        "<key>KX_App_Main_Host_2</key><string>%2</string>"
        "</dict></dict></dict></plist>\n")
                   .arg(host1, host2)
                   .toUtf8());
    file.close();
    qputenv("CAMPUS_CONFIG", path.toUtf8());
}

} // namespace

void ScreenTest::SetUp()
{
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
    texts.removeAll(QString());
    return texts;
}

void MenuTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(m_servers.start(m_serverOptions));
    writeConfiguration(m_dir.path(), m_servers.campusBaseUrl(), m_servers.noticeBaseUrl());
    ScreenTest::SetUp();
}

bool MenuTest::login(const QString& name, const QString& password)
{
    bool done = false;
    QVariant reply;
    KXAPIManager::apiUserLonginWithLoginName(
        name, password,
        [&](const platform::RequestError& error, const QVariant& r, bool, const platform::RequestHandle&) {
            done = true;
            if (!error)
                reply = r;
        });
    if (!testsupport::waitUntil([&] { return done; }, 5000))
        return false;
    const QVariantMap envelope = reply.toMap();
    if (!envelope.value("Success").toBool())
        return false;
    UserInfoManager::sharedInstance().setUserWithInfo(envelope.value("ReturnObj"));
    return UserInfoManager::sharedInstance().user() != nullptr;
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
