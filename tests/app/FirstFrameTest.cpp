#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

// The app's start-up timing run: it paints the launch screen's first frame,
// prints the time and ends with its window torn down in order (the watcher
// of the first frame goes before the window it watches). Under the sanitizer
// build a teardown that reaches a dying window ends the process with an error.
TEST(FirstFrame, TheLaunchRunPaintsPrintsAndEndsCleanly)
{
    const QString app = QCoreApplication::applicationDirPath() + "/../campus-app";
    ASSERT_TRUE(QFileInfo::exists(app)) << app.toStdString();
    QProcess process;
    process.start(app, {"--quit-after-first-frame=launch"});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains("first-frame launch ms=")) << err.toStdString();
}
