#include <gtest/gtest.h>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/DeviceId.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Pinyin.h"
#include "platform/ui/kernel/Image.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>
#include <optional>
#include <vector>

using namespace platform;

namespace {

// Runs one test of this binary in a fresh process with extra environment;
// returns its exit code, stdout and stderr.
struct ChildRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ChildRun runChildTest(const QString& filter, const QStringList& env)
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString& kv : env)
        e.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p.setProcessEnvironment(e);
    p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
    ChildRun run;
    if (!p.waitForFinished(60000))
        return run;
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

} // namespace

TEST(Digest, KnownVectors)
{
    EXPECT_EQ(md5Hex(QByteArray()), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex(QString("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(sha1Hex(QString("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(sha512Hex(QByteArray("abc")),
              "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
              "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
    // Text is digested as UTF-8.
    EXPECT_EQ(md5Hex(QStringLiteral("中文")), "a7bac2239fcdcb3a067903d8077c4a07");
    EXPECT_EQ(sha1Hex(QStringLiteral("中文")), "7be2d2d20c106eee0836c9bc2b939890a78e8fb3");
}

TEST(Digest, Base64IsStandardWithPadding)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(base64(QByteArray(in)), out) << in;
    const QString longText = base64(QByteArray(300, 'x'));
    EXPECT_EQ(longText.size(), 400);
    EXPECT_FALSE(longText.contains('\n'));
}

TEST(DeviceId, IsUuidShapedAndHidesTheMachineId)
{
    const QString id = deviceIdentifier();
    static const QRegularExpression shape(
        "^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
    EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(deviceIdentifier(), id);

    QFile machineId("/etc/machine-id");
    if (machineId.open(QIODevice::ReadOnly)) {
        const QString raw = QString::fromLatin1(machineId.readAll().trimmed()).toUpper();
        EXPECT_FALSE(QString(id).remove('-').contains(raw.left(8)));
    }
    // Nothing of it is kept in the app's folder.
    QDirIterator it(appDataDirectory(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(id.toLatin1()));
    }
}

// Helper for the test below: prints the identifier when asked to.
TEST(DeviceId, PrintForChildProcess)
{
    if (qEnvironmentVariableIsEmpty("CAMPUS_PRINT_DEVICE_ID"))
        GTEST_SKIP() << "only run as a child process";
    std::printf("DEVICE_ID=%s\n", qPrintable(deviceIdentifier()));
}

TEST(DeviceId, SameInAnotherRunWithItsOwnFolders)
{
    // The child is another process with another application name and empty
    // data folders: a fresh install, in effect.
    const ChildRun run = runChildTest("DeviceId.PrintForChildProcess", {"CAMPUS_PRINT_DEVICE_ID=1"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("DEVICE_ID=" + deviceIdentifier())) << run.out.toStdString();
}

TEST(Pinyin, TransliteratesHanAndDropsTones)
{
    const std::pair<QString, QString> cases[] = {
        {"张三", "zhang san"},
        {"吕", "lu"},
        {"", ""},
        {"Alice", "Alice"},
        {"Zoë 42", "Zoë 42"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(pinyin(in), out) << in.toStdString();
    EXPECT_TRUE(pinyin("张三").startsWith('z'));
}

// The table of first letters gives what the transliterator gives, for every
// character (a newer ICU that reads one differently shows here).
TEST(Pinyin, InitialAgreesWithTheTransliterator)
{
    int differ = 0;
    for (char16_t c = 0x3400; c <= 0xA000; ++c) {
        const QString character(QChar{c});
        const QString full = pinyin(character);
        const QString expected = !full.isEmpty() && full.at(0).toLower() >= u'a' && full.at(0).toLower() <= u'z'
                                     ? QString(full.at(0).toLower())
                                     : full;
        if (pinyinInitial(character) != expected && ++differ <= 5)
            ADD_FAILURE() << "U+" << QString::number(c, 16).toStdString() << ": " << full.toStdString();
    }
    EXPECT_EQ(differ, 0);
    // Outside the table: the transliterator's first letter, or what it gives.
    EXPECT_EQ(pinyinInitial("Zoë"), "z");
    EXPECT_EQ(pinyinInitial("，"), "，");
    EXPECT_EQ(pinyinInitial(QString::fromUcs4(U"\U00020000")),
              QString(pinyin(QString::fromUcs4(U"\U00020000")).at(0).toLower()));
}

TEST(Bundle, ReadsTheInfoDictionaryAndFindsResources)
{
    const QString dir = testsupport::scratchDir() + "/bundle";
    QDir().mkpath(dir + "/images");
    QFile info(dir + "/Info.plist");
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleVersion</key><string>123</string></dict></plist>)");
    info.close();
    QFile img(dir + "/images/logo.png");
    ASSERT_TRUE(img.open(QIODevice::WriteOnly));
    img.close();

    Bundle::setResourcesDir(dir);
    if (!qEnvironmentVariableIsEmpty("CAMPUS_RESOURCES"))
        GTEST_SKIP() << "CAMPUS_RESOURCES overrides the folder";
    EXPECT_EQ(Bundle::resourcesDir(), dir);
    EXPECT_EQ(Bundle::bundleVersion(), "123");
    EXPECT_EQ(Bundle::pathForResource("Info", "plist"), dir + "/Info.plist");
    EXPECT_EQ(Bundle::pathForResource("logo", "png"), dir + "/images/logo.png");
    EXPECT_EQ(Bundle::pathForResource("missing", "png"), "");

    // A name from outside that leads out of the folder finds nothing there,
    // though the file exists; patterns are no names.
    QFile outside(testsupport::scratchDir() + "/outside.png");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    for (const QString& name : {QStringLiteral("../outside"), QStringLiteral("images/../../outside"),
                                testsupport::scratchDir() + "/outside", QStringLiteral("*"), QStringLiteral("log?")})
        EXPECT_EQ(Bundle::pathForResource(name, "png"), "") << name.toStdString();
    EXPECT_TRUE(platform::Image::named("../outside").isNull());
    EXPECT_TRUE(platform::Image::named("../outside.png").isNull());
    const std::pair<QString, QString> plain[] = {
        {"../outside", "outside"}, {"..\\..\\logo", "logo"}, {"/etc/passwd", "passwd"}, {"logo", "logo"},
        {"..", ""}, {"a/.", ""}, {"bad\nname", ""}, {"", ""}};
    for (const auto& [in, out] : plain)
        EXPECT_EQ(Bundle::plainName(in), out) << in.toStdString();

    // The shipped bundle has a whole-number version.
    Bundle::setResourcesDir(QString());
    bool ok = false;
    Bundle::bundleVersion().toInt(&ok);
    EXPECT_TRUE(ok) << Bundle::resourcesDir().toStdString();
}

namespace {

// Waits (real time: the keyring is another process) until the store has
// answered every job asked for so far.
void settle()
{
    bool settled = false;
    CredentialStore::afterPendingJobs([&] { settled = true; });
    EXPECT_TRUE(testsupport::waitUntil([&] { return settled; }, 30000));
}

std::optional<QString> readNow(const QString& key)
{
    std::optional<std::optional<QString>> answer;
    CredentialStore::readSecret(key, [&](const std::optional<QString>& secret) { answer = secret; });
    EXPECT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }, 30000));
    return answer.value_or(std::nullopt);
}

// The app's clock moves on in one-second steps; the event loop runs between
// them so store jobs start and answer as they would.
void runClockFor(double seconds)
{
    for (double t = 0; t < seconds; t += 1.0) {
        QCoreApplication::processEvents();
        Clock::advance(1000);
    }
    QCoreApplication::processEvents();
}

// A backend whose answers the test gives by hand; it counts the jobs it got.
class ScriptedBackend : public CredentialBackend {
public:
    explicit ScriptedBackend(std::function<CredentialAnswer::Status(int job)> status) : m_status(std::move(status)) {}
    void read(const QString&, Answer answer) override { later(std::move(answer)); }
    void write(const QString&, const QString&, Answer answer) override { later(std::move(answer)); }
    void remove(const QString&, Answer answer) override { later(std::move(answer)); }
    int* jobs = nullptr;

private:
    void later(Answer answer)
    {
        const CredentialAnswer::Status status = m_status((*jobs)++);
        QMetaObject::invokeMethod(&m_context, [answer, status] { answer({status, QString()}); }, Qt::QueuedConnection);
    }
    std::function<CredentialAnswer::Status(int)> m_status;
    QObject m_context;
};

} // namespace

TEST(CredentialStore, WritesReadsAndRemoves)
{
    const QString key = "token";
    EXPECT_FALSE(readNow(key));
    // Completions come later, from the event loop, never inside the call.
    bool answered = false;
    CredentialStore::writeSecret(key, "s3cret-one", [&](bool ok) {
        answered = true;
        EXPECT_TRUE(ok);
    });
    EXPECT_FALSE(answered);
    EXPECT_EQ(readNow(key), QString("s3cret-one"));
    EXPECT_TRUE(answered);

    // Jobs asked for without waiting run in order: the last one for a key wins.
    std::vector<bool> results;
    auto record = [&](bool ok) { results.push_back(ok); };
    CredentialStore::writeSecret(key, "密码-two", record);
    CredentialStore::writeSecret("notice_token", "other", record);
    CredentialStore::removeSecret(key, record);
    CredentialStore::removeSecret(key, record);   // already gone
    CredentialStore::writeSecret(key, "three", record);
    EXPECT_EQ(readNow(key), QString("three"));
    EXPECT_EQ(results, std::vector<bool>(5, true));
    CredentialStore::writeSecret(key, "four");
    CredentialStore::removeSecret(key);
    EXPECT_FALSE(readNow(key));
    EXPECT_EQ(readNow("notice_token"), QString("other"));
    CredentialStore::removeSecret("notice_token");
    settle();
    EXPECT_TRUE(CredentialStore::isIdle());
    std::printf("credential store persistent: %d\n", int(CredentialStore::isPersistent()));
}

// A keyring that answers only after its password prompt: no job is given up,
// one runs at a time, and each caller hears its own answer in order.
TEST(CredentialStore, SlowStoreAnswersEveryJobInOrderWithoutGivingUp)
{
    for (const double seconds : {30.0, 600.0}) {
        Clock::setManual(1700000000000LL);
        QStringList started;
        const auto entries = testsupport::useSlowCredentialStore(
            seconds, [&](const QString& job, const QString& key) { started << job + " " + key; });
        QStringList answered;
        CredentialStore::writeSecret("token", "a", [&](bool ok) { answered << QString("write a %1").arg(ok); });
        CredentialStore::writeSecret("token", "b", [&](bool ok) { answered << QString("write b %1").arg(ok); });
        CredentialStore::removeSecret("token", [&](bool ok) { answered << QString("remove %1").arg(ok); });
        CredentialStore::writeSecret("notice_token", "n", [&](bool ok) { answered << QString("write n %1").arg(ok); });
        CredentialStore::readSecret("token", [&](const std::optional<QString>& secret) {
            answered << QString("read %1").arg(secret.value_or("none"));
        });

        runClockFor(seconds - 1);
        EXPECT_EQ(started, QStringList{"write token"}) << seconds;
        EXPECT_TRUE(answered.isEmpty());
        EXPECT_TRUE(entries->isEmpty());
        runClockFor(1);
        EXPECT_EQ(answered, QStringList{"write a 1"});
        EXPECT_EQ(entries->value("token"), "a");

        runClockFor(4 * seconds);
        EXPECT_EQ(answered, (QStringList{"write a 1", "write b 1", "remove 1", "write n 1", "read none"})) << seconds;
        EXPECT_EQ(started, (QStringList{"write token", "write token", "remove token", "write notice_token",
                                        "read token"}));
        EXPECT_EQ(*entries, (QHash<QString, QString>{{"notice_token", "n"}}));
        EXPECT_TRUE(CredentialStore::isIdle());
        EXPECT_TRUE(CredentialStore::isPersistent());
    }
    CredentialStore::setBackend(nullptr);
    Clock::reset();
}

// At exit the app waits for what would be lost: a write or remove, whether
// running or queued behind a read; a read alone is dropped.
TEST(CredentialStore, PendingChangesAreTheWritesAndRemovesNotTheReads)
{
    Clock::setManual(1700000000000LL);
    testsupport::useSlowCredentialStore(10.0);
    CredentialStore::readSecret("token", {});
    EXPECT_FALSE(CredentialStore::isIdle());
    EXPECT_FALSE(CredentialStore::hasPendingChanges());
    CredentialStore::removeSecret("token");
    EXPECT_TRUE(CredentialStore::hasPendingChanges());
    runClockFor(10);   // the read answered, the remove running
    EXPECT_TRUE(CredentialStore::hasPendingChanges());
    CredentialStore::readSecret("token", {});
    runClockFor(10);   // the remove answered, the read running
    EXPECT_FALSE(CredentialStore::hasPendingChanges());
    runClockFor(10);
    EXPECT_TRUE(CredentialStore::isIdle());
    CredentialStore::setBackend(nullptr);
    Clock::reset();
}

// The first answer decides whether a store is there: missing, the store keeps
// secrets for the run without asking again; once it has answered, a later
// error fails that job only.
TEST(CredentialStore, MissingStoreIsDecidedByTheFirstAnswer)
{
    using Status = CredentialAnswer::Status;
    struct Case {
        const char* name;
        std::vector<Status> answers;   // of the backend, job by job
        bool persistent;
        int jobsAsked;
        std::vector<bool> writes;
        std::optional<QString> read;
    };
    const Case cases[] = {
        {"missing from the start", {Status::Unavailable}, false, 1, {true, true}, QString("second")},
        {"there, then an error", {Status::Ok, Status::Unavailable, Status::NotFound}, true, 3, {true, false},
         std::nullopt},
        {"refused first", {Status::Failed, Status::Unavailable, Status::NotFound}, false, 2, {false, true},
         QString("second")},
    };
    for (const Case& c : cases) {
        int jobs = 0;
        auto backend = std::make_unique<ScriptedBackend>([&c](int job) {
            return job < int(c.answers.size()) ? c.answers[job] : Status::Failed;
        });
        backend->jobs = &jobs;
        CredentialStore::setBackend(std::move(backend));
        std::vector<bool> writes;
        std::optional<std::optional<QString>> read;
        CredentialStore::writeSecret("token", "first", [&](bool ok) { writes.push_back(ok); });
        CredentialStore::writeSecret("token", "second", [&](bool ok) { writes.push_back(ok); });
        CredentialStore::readSecret("token", [&](const std::optional<QString>& secret) { read = secret; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return read.has_value(); })) << c.name;
        EXPECT_EQ(CredentialStore::isPersistent(), c.persistent) << c.name;
        EXPECT_EQ(jobs, c.jobsAsked) << c.name;
        EXPECT_EQ(writes, c.writes) << c.name;
        EXPECT_EQ(*read, c.read) << c.name;
    }
}

TEST(CredentialStore, FallsBackToMemoryWithOneLine)
{
    // A session bus that is not there: the store must still work for the run,
    // say so once, and never print a secret.
    const ChildRun run = runChildTest("CredentialStore.WritesReadsAndRemoves",
                                      {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("credential store persistent: 0")) << run.out.toStdString();
    EXPECT_EQ(run.err.count("this run only"), 1) << run.err.toStdString();
    for (const char* secret : {"s3cret-one", "密码-two", "other"})
        EXPECT_FALSE(run.err.contains(QString::fromUtf8(secret)) || run.out.contains(QString::fromUtf8(secret)));
}
