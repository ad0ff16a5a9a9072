#include "core/KXAPIManager.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/platform/net/NetFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

using ErrorKind = platform::RequestError::Kind;

namespace {

// Held by shared_ptr and captured by each callback, so it lives as long as any callback that may
// still run.
struct DownloadOutcome {
    int successes = 0;
    int failures = 0;
    platform::RequestError error;
    platform::DownloadResponse response;
    // Pairs of (fraction done, expected total bytes), in the order reported.
    QList<QPair<float, float>> progress;
    // Done once either callback has run; tests then check both counts to catch a second or
    // conflicting call.
    bool done() const { return successes + failures > 0; }
};

class DownloadTest : public StandInTest {
protected:
    QString fileUrl(const QString& name) const { return m_servers.campusBaseUrl() + "/files/download/" + name; }

    // The handle is filled only when a test asks for it, for cancelling.
    std::shared_ptr<DownloadOutcome> download(const QString& url, const QString& fileName,
                                              platform::RequestHandle* handle = nullptr)
    {
        auto outcome = std::make_shared<DownloadOutcome>();
        const auto h = KXAPIManager::downloadFileWithOption(
            {}, url, QString(), fileName,
            [outcome](const platform::RequestHandle&, const platform::DownloadResponse& response) {
                ++outcome->successes;
                outcome->response = response;
            },
            [outcome](const platform::RequestHandle&, const platform::RequestError& error) {
                ++outcome->failures;
                outcome->error = error;
            },
            [outcome](float fraction, float expected) { outcome->progress << qMakePair(fraction, expected); });
        if (handle)
            *handle = h;
        return outcome;
    }

    // waitUntil's result is ignored; tests assert on the counts instead. The extra 50 ms of events
    // lets a stray late callback be counted.
    std::shared_ptr<DownloadOutcome> finish(std::shared_ptr<DownloadOutcome> outcome)
    {
        testsupport::waitUntil([&] { return outcome->done(); }, 10000);
        testsupport::processEventsFor(50);
        return outcome;
    }

    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        // A missing or unreadable file gives an empty array, so the comparison fails instead of
        // throwing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(DownloadTest, ASizedDownloadReportsProgressToOneAndIsRemembered)
{
    const QString url = fileUrl("sized.txt");
    EXPECT_FALSE(KXAPIManager::checkFileExistedInFileHashWithFileUrl(url));
    auto outcome = finish(download(url, "notes.txt"));

    ASSERT_EQ(outcome->successes, 1);
    EXPECT_EQ(outcome->failures, 0);
    // The expected path, built as the file's folder name (md5 of the URL) plus the given name.
    const QString path = platform::documentsDirectory() + "/KXDownloaded/" + platform::md5Hex(url) + "/notes.txt";
    EXPECT_EQ(KXAPIManager::filePathByUrl(url, "notes.txt", QString()), path);
    EXPECT_EQ(outcome->response.filePath, path);
    EXPECT_EQ(contents(path), standin::StandInServers::sampleDownloadBody());
    ASSERT_FALSE(outcome->progress.isEmpty());
    EXPECT_FLOAT_EQ(outcome->progress.last().first, 1.0f);
    // The final report has fraction 1.0 and an expected size equal to the body length.
    EXPECT_FLOAT_EQ(outcome->progress.last().second, float(standin::StandInServers::sampleDownloadBody().size()));

    // Remembered for every name under that address, and on disk.
    EXPECT_TRUE(KXAPIManager::checkFileExistedInFileHashWithFileUrl(url));
    // Reloading rereads stored defaults, so the check shows the record was saved, not just held in
    // memory.
    platform::UserDefaults::standardUserDefaults().reload();
    // The entry is keyed by the URL's md5, with that same md5 as its value.
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().dictionaryForKey("UserDownloadedFile")
                  .value(platform::md5Hex(url)).toString(),
              platform::md5Hex(url));
}

TEST_F(DownloadTest, WithoutALengthProgressStaysMinusOne)
{
    auto outcome = finish(download(fileUrl("unsized.txt"), "u.txt"));
    ASSERT_EQ(outcome->successes, 1);
    ASSERT_FALSE(outcome->progress.isEmpty());
    // With no known length, every report, not just the first, carries -1 for both numbers.
    for (const auto& [fraction, expected] : outcome->progress) {
        EXPECT_EQ(fraction, -1.0f);
        EXPECT_EQ(expected, -1.0f);
    }
    EXPECT_EQ(contents(outcome->response.filePath), standin::StandInServers::sampleDownloadBody());
}

// What a download cut off leaves: while it runs (all a killed app would
// leave) and after a cancel, nothing under its final name, and nothing
// beside it once cancelled; the next one goes through.
TEST_F(DownloadTest, CancelIsReportedAsCancelledAndLeavesNoFile)
{
    platform::RequestHandle handle;
    const QString url = fileUrl("slow.bin");
    const QString path = KXAPIManager::filePathByUrl(url, "slow.bin", QString());
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A stray file beside the final name, which the download must clear once it starts.
    QFile leftover(path + ".Ab12Cd");   // of an earlier run that died mid-way
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    auto outcome = download(url, "slow.bin", &handle);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !outcome->progress.isEmpty(); }));
    // While running, nothing exists under the final name, so partial data never looks complete.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(leftover.fileName()));
    handle.cancel();
    finish(outcome);
    EXPECT_EQ(outcome->successes, 0);
    EXPECT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->error.kind(), ErrorKind::Cancelled);
    EXPECT_FALSE(KXAPIManager::checkFileExistedInFileHashWithFileUrl(url));
    // After cancelling, the folder holds no files at all, hidden ones included.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // The same file name can be downloaded again once the cancelled one is gone.
    auto again = finish(download(fileUrl("sized.txt"), "slow.bin"));
    ASSERT_EQ(again->successes, 1);
    EXPECT_EQ(contents(again->response.filePath), standin::StandInServers::sampleDownloadBody());
}

TEST_F(DownloadTest, FailuresAreNotRememberedAndNoReplyHookSeesADownload)
{
    int judged = 0;
    // judged staying 0 below shows downloads bypass the reply hook, whatever the hook returns.
    platform::RequestManager::sharedManager().setReplyHook(
        [&](const platform::RequestHandle&, const platform::RequestError&, const QVariant&, platform::Completion&) {
            ++judged;
            return false;
        });
    auto missing = finish(download(fileUrl("missing.txt"), "m.txt"));
    EXPECT_EQ(missing->failures, 1);
    // A 404 reaches the failure callback with its HTTP status kept.
    EXPECT_EQ(missing->error.httpStatus(), 404);
    EXPECT_FALSE(KXAPIManager::checkFileExistedInFileHashWithFileUrl(fileUrl("missing.txt")));

    auto sized = finish(download(fileUrl("sized.txt"), "s.txt"));
    EXPECT_EQ(sized->successes, 1);
    EXPECT_EQ(judged, 0);
}

TEST_F(DownloadTest, AHostileFileNameStaysInsideTheDownloadsFolder)
{
    const QString url = fileUrl("hostile");
    const QString folder = platform::documentsDirectory() + "/KXDownloaded/" + platform::md5Hex(url);
    // Covers a relative climb, an absolute path, a bare parent reference and an empty name.
    for (const QString& name : {QStringLiteral("../../evil.txt"), QStringLiteral("/etc/evil.txt"),
                                QStringLiteral(".."), QStringLiteral("")}) {
        SCOPED_TRACE(name.toStdString());
        auto outcome = finish(download(url, name));
        ASSERT_EQ(outcome->successes, 1);
        const QFileInfo written(outcome->response.filePath);
        // Each name resolves to a file directly in the URL's folder, never above it or in a
        // subfolder.
        EXPECT_EQ(written.absolutePath(), QFileInfo(folder).absoluteFilePath());
        EXPECT_TRUE(written.exists());
    }
    // Any evil.txt anywhere under the app data directory must lie inside that folder.
    QDirIterator it(platform::appDataDirectory(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith("evil.txt")) {
            EXPECT_TRUE(file.startsWith(folder + "/")) << file.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(platform::documentsDirectory() + "/evil.txt"));
}
