#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

// The web library takes all of the app's code that it uses from the app
// itself. Loaded into the app with every symbol bound at once, it must find
// each one: a missing one ends the process before the first frame (the app
// would otherwise find out only when a student opens a web page).
TEST(WebLibrary, EverySymbolItUsesIsInTheApp)
{
    const QString dir = QCoreApplication::applicationDirPath() + "/..";
    const QString app = dir + "/campus-app";
    const QString library = dir + "/libcampus_web.so";
    ASSERT_TRUE(QFileInfo::exists(app)) << app.toStdString();
    ASSERT_TRUE(QFileInfo::exists(library)) << library.toStdString();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_BIND_NOW", "1");
    env.insert("LD_PRELOAD", library + (env.contains("LD_PRELOAD") ? ":" + env.value("LD_PRELOAD") : QString()));
    process.setProcessEnvironment(env);
    process.start(app, {"--quit-after-first-frame=launch"});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains("first-frame launch ms=")) << err.toStdString();
}
