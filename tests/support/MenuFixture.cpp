#include "tests/support/MenuFixture.h"

#include "core/ZiZavidadureAppConfigManager.h"
#include "platform/ui/kernel/Animation.h"
#include "tests/support/TestScreens.h"

void ScreenTest::SetUp()
{
    platform::ViewController::registerClass<TimetableScreen>(QStringLiteral("CurriculumViewController"));
    platform::Animation::setEnabled(false);
    openWindow();
    m_root = new PlainScreen;
    showRoot(m_root);
}

void ScreenTest::TearDown()
{
    closeWindow();
}

void MenuTest::SetUp()
{
    // A failed start ends SetUp here, before any window opens.
    ASSERT_TRUE(startStandIns(m_serverOptions));
    ScreenTest::SetUp();
}

bool MenuTest::refreshAndWait()
{
    auto& manager = ZiZavidadureAppConfigManager::sharedInstance();
    manager.refreshLocalKeltoAppMenuInfo();
    return testsupport::waitUntil([&] { return !manager.refreshing(); }, 8000);
}
