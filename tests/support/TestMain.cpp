#include "tests/support/CrashStacks.h"
#include "tests/support/TestSupport.h"

#include "platform/foundation/ApplicationScope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

// At a test's first failure, a picture of the window on screen goes to
// build/screens/failed/, named after the test.
class FailureScreenshots : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        m_name = QStringLiteral("%1.%2").arg(QString::fromUtf8(info.test_suite_name()), QString::fromUtf8(info.name()));
        m_saved = false;
    }
    // Called with gtest's lock held: nothing here may ask gtest anything.
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (m_saved || !result.failed() || m_name.isEmpty())
            return;
        m_saved = true;
        const QString path = testsupport::saveFailureScreenshot(m_name);
        if (!path.isEmpty())
            fprintf(stderr, "screen at the failure: %s\n", qPrintable(path));
    }
    QString m_name;
    bool m_saved = false;
};

} // namespace

// Every test process gets its own data, cache and config folders and its own
// application name (which also names its entries in the credential store), so
// tests can run in parallel without seeing each other's files or secrets.
int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + "/campus-test-XXXXXX");
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // As the app: no OpenGL context at start; the web views' loader makes the
    // shared one (where the platform has OpenGL) before the engine comes in,
    // and Qt Quick, which shows the pages, is named through the environment.
    if (qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        qputenv("QSG_RHI_BACKEND", "opengl");
    QCoreApplication::setOrganizationName("campus-tests");
    QCoreApplication::setApplicationName(
        QStringLiteral("campus-test-%1").arg(QCoreApplication::applicationPid()));

    testsupport::printStacksOnCrash();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    platform::ApplicationScope scope;
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailureScreenshots);
    return RUN_ALL_TESTS();
}
