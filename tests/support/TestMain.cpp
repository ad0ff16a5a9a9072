#include "tests/support/CrashStacks.h"
#include "tests/support/TestSupport.h"

#include "platform/foundation/ApplicationScope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <atomic>

namespace {

// Qt's complaints about a timer: a timer it refused or could not stop never
// does what the code asked of it, so a test that makes Qt print one fails.
bool isTimerWarning(const QString& message)
{
    return message.contains(QLatin1String("Timers cannot")) || message.contains(QLatin1String("Timers can only"))
        || message.startsWith(QLatin1String("QBasicTimer::")) || message.startsWith(QLatin1String("QTimer::"))
        || message.startsWith(QLatin1String("QObject::startTimer")) || message.startsWith(QLatin1String("QObject::killTimer"))
        || message.contains(QLatin1String("registeredTimers"));
}

QtMessageHandler g_previousHandler = nullptr;
std::atomic<bool> g_timerWarningOutsideTests{false};

void failOnTimerWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        fprintf(stderr, "%s\n", qPrintable(message));
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return;
    if (!isTimerWarning(message))
        return;
    // Assertions may be made from any thread.
    if (::testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << "Qt printed a timer warning: " << message.toStdString();
    else
        g_timerWarningOutsideTests = true;
}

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
    g_previousHandler = qInstallMessageHandler(failOnTimerWarnings);
    const int status = RUN_ALL_TESTS();
    if (g_timerWarningOutsideTests) {
        fprintf(stderr, "Qt printed a timer warning outside the tests\n");
        return status ? status : 1;
    }
    return status;
}
