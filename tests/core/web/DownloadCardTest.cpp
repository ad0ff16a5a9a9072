/*
 * Tests the file download card: its size title, its type icon, its progress bar, and its full run
 * from a page's "cli_download" call through download, open and reopen. Helpers in the anonymous
 * namespace build the info map that the card takes, put a card on screen as an alert popup, and
 * find toasts by their text. The web tests run on the WebTest fixture, which serves files from its
 * own origin. Downloads go to one folder per URL under the documents directory, and that layout is
 * checked on disk.
 */
#include "tests/core/web/WebFixture.h"

#include "core/KXAPIManager.h"
#include "core/KXFileDownloadView.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Files.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/OpenUrl.h"
#include "platform/ui/overlays/PopupPresenter.h"
#include "platform/ui/testing/TestDriver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// Leaves out the "size" key when the size is invalid, so that a card with no size can be tested
// (it shows 0.00B).
QVariantMap fileInfo(const QString& name, const QVariant& size, const QString& url)
{
    QVariantMap info{{"filename", name}, {"url", url}};
    if (size.isValid())
        info.insert("size", size);
    return info;
}

// The card stays on screen until its close button is tapped, so tests reach it through the
// returned pointer.
KXFileDownloadView* showCard(const QVariantMap& info)
{
    auto* card = new KXFileDownloadView(info);
    platform::PopupPresenter::present(card, platform::PopupPresenter::StyleAlert, false);
    return card;
}

QString downloadsFolder()
{
    return platform::documentsDirectory() + "/KXDownloaded";
}

// A toast counts as shown while any widget with exactly this text can be found.
bool toastShown(const QString& text)
{
    return platform::TestDriver::findByText(text) != nullptr;
}

} // namespace

// The size field is read as kilobytes: 1 gives 1.00KB, 0.5 gives 512 bytes and 1024 gives 1.00MB.
// A numeric string such as "1.5" is parsed, while a non-number or a missing size gives 0.00B.
TEST(KXFileDownloadViewLook, TitleCarriesTheSizeAndIconFollowsTheExtension)
{
    const struct {
        QVariant size;
        const char* title;
    } sizes[] = {
        {1, "下 载(1.00KB)"},        {0.5, "下 载(512.00B)"},    {1024, "下 载(1.00MB)"},
        {1048576, "下 载(1.00GB)"},  {"1.5", "下 载(1.50KB)"},   {QVariant(), "下 载(0.00B)"},
        {"abc", "下 载(0.00B)"},     {1536, "下 载(1.50MB)"},
    };
    for (const auto& s : sizes) {
        // Nothing is tapped, so the unreachable URL is never fetched and only the card's first
        // look is checked.
        KXFileDownloadView card(fileInfo("a.pdf", s.size, "http://127.0.0.1:9/never"));
        EXPECT_EQ(card.fileDownloadBtn()->title(), QString::fromUtf8(s.title)) << s.size.toString().toStdString();
        EXPECT_FALSE(card.fileDownloadBtn()->isHidden());
        EXPECT_TRUE(card.fileOpenBtn()->isHidden());
        EXPECT_EQ(card.progressBoarderView()->width(), 0);
    }
    // fileSizeString takes bytes and moves to the next unit at exactly 1024.
    EXPECT_EQ(KXFileDownloadView::fileSizeString(1023), "1023.00B");
    EXPECT_EQ(KXFileDownloadView::fileSizeString(1024), "1.00KB");

    const struct {
        const char* name;
        const char* image;
    } icons[] = {
        {"Report.PDF", "file_type_pdf"},    {"notes.XLSX", "file_type_excel"}, {"a.xls", "file_type_excel"},
        {"letter.docx", "file_type_word"},  {"b.doc", "file_type_word"},       {"archive", "file_type_other"},
        {"a.tar.gz", "file_type_other"},    {"", "file_type_other"},
    };
    for (const auto& i : icons) {
        // Matching ignores case and looks only at the last extension, so "a.tar.gz" and a name
        // with no extension both fall back to the generic icon.
        EXPECT_EQ(KXFileDownloadView::imageNameForFileName(i.name), i.image) << i.name;
        EXPECT_FALSE(KXFileDownloadView::getImageByFileName(i.name).isNull()) << i.name;
    }
    // A page's size beyond float's range is held at its end (the sanitizer
    // build catches the plain conversion).
    for (const double far : {1e300, -1e300}) {
        KXFileDownloadView card(fileInfo("a.pdf", far, "http://127.0.0.1:9/never"));
        // Only the title's prefix is checked, because the exact text for a clamped value is not
        // fixed.
        EXPECT_TRUE(card.fileDownloadBtn()->title().startsWith(QStringLiteral("下 载("))) << far;
    }
}

TEST(KXFileDownloadViewLook, ProgressFillsTheRowAndShowsTheMaskedText)
{
    KXFileDownloadView card(fileInfo("a.pdf", 1536, "http://127.0.0.1:9/never"));
    const int boardWidth = card.backGroundBoardView()->width();
    EXPECT_EQ(card.backGroundBoardView()->height(), 285);
    // The button fills the bottom 45 pixels of the 285-pixel board (240 + 45 = 285).
    EXPECT_EQ(card.fileDownloadBtn()->geometry(), QRect(0, 240, boardWidth, 45));

    card.setProgress(0.5);
    // Half of 1536KB is 768KB, shown against the total of 1.50MB.
    EXPECT_EQ(card.progressText(), "768.00KB/1.50MB");
    EXPECT_FALSE(card.isProgressTextHidden());
    // A tolerance of one pixel allows for rounding half the board width to whole pixels.
    EXPECT_NEAR(card.progressBoarderView()->width(), boardWidth / 2.0, 1.0);
    // Full before the success report: the text goes.
    card.setProgress(1.0);
    EXPECT_TRUE(card.isProgressTextHidden());
    EXPECT_EQ(card.progressBoarderView()->width(), boardWidth);
    // An unknown length gives a negative fraction: an empty bar.
    card.setProgress(-1);
    EXPECT_EQ(card.progressBoarderView()->width(), 0);
}

TEST_F(WebTest, CliDownloadShowsTheCardThatDownloadsRemembersAndOpens)
{
    QStringList openedFiles;
    // Records the paths it is asked to open instead of opening them, so the open button can be
    // checked.
    platform::OpenUrl::setFileHandler([&](const QString& path) {
        openedFiles << path;
        return true;
    });
    KXWebJsbridgeQzWebViewController* vc = open(ownOrigin() + "/bridge.html");
    const QString url = ownOrigin() + "/files/report.pdf";
    eval(vc, "campusTest.call('cli_download', {filename: 'report.pdf', size: 300, url: '" + url + "'})");
    KXFileDownloadView* card = nullptr;
    // The lambda assigns the card as it polls, so card is set once the page's call has put it on
    // screen.
    ASSERT_TRUE(testsupport::waitUntil([&] { return (card = platform::TestDriver::find<KXFileDownloadView>()); }, 8000));
    // The controller that received the bridge call becomes the card's delegate.
    EXPECT_EQ(card->delegate(), vc);
    EXPECT_EQ(card->fileDownloadBtn()->title(), "下 载(300.00KB)");
    // The icon is compared by image size with the PDF icon, since the images are not compared
    // directly.
    EXPECT_EQ(card->fileImageView()->image().size(), KXFileDownloadView::getImageByFileName("x.pdf").size());

    ASSERT_TRUE(platform::TestDriver::tap(card->fileDownloadBtn()));
    EXPECT_TRUE(card->fileDownloadBtn()->isHidden());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !card->fileOpenBtn()->isHidden(); }, 8000));
    // The text keeps its last value after it is hidden, and the downloaded amount equals the
    // total.
    EXPECT_EQ(card->progressText(), "300.00KB/300.00KB");
    EXPECT_TRUE(card->isProgressTextHidden());
    EXPECT_EQ(card->progressBoarderView()->width(), card->backGroundBoardView()->width());
    EXPECT_EQ(card->fileOpenBtn()->title(), "打 开");
    // The URL is recorded as downloaded, which is what makes a later card start in the open state.
    EXPECT_TRUE(KXAPIManager::checkFileExistedInFileHashWithFileUrl(url));

    // The file lands in a folder named by the MD5 of its URL, under the name the page gave.
    const QString path = downloadsFolder() + "/" + platform::md5Hex(url) + "/report.pdf";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), fileBytes());

    ASSERT_TRUE(platform::TestDriver::tap(card->fileOpenBtn()));
    EXPECT_EQ(openedFiles, QStringList{path});

    // The same file again: the card starts on the device.
    platform::TestDriver::tap(card->closeBtn());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !platform::TestDriver::find<KXFileDownloadView>(); }, 8000));
    KXFileDownloadView* again = showCard(fileInfo("report.pdf", 300, url));
    EXPECT_TRUE(again->fileDownloadBtn()->isHidden());
    EXPECT_FALSE(again->fileOpenBtn()->isHidden());
    EXPECT_TRUE(again->isProgressTextHidden());
}

TEST_F(WebTest, ClosingTheCardCancelsTheDownloadWithoutAToast)
{
    // The stalled URL keeps the download running, so the close button is tapped mid-transfer.
    KXFileDownloadView* card = showCard(fileInfo("big.bin", 10240, stalledFileUrl()));
    ASSERT_TRUE(platform::TestDriver::tap(card->fileDownloadBtn()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return card->progressBoarderView()->width() > 0; }, 8000));
    // Nothing under the final name while it runs (all a killed app leaves).
    const QString path = KXAPIManager::filePathByUrl(stalledFileUrl(), "big.bin", QString());
    EXPECT_FALSE(QFileInfo::exists(path));
    // The handle is copied now because the card is gone once it is closed (see the check below).
    platform::RequestHandle operation = card->operation();

    ASSERT_TRUE(platform::TestDriver::tap(card->closeBtn()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return operation.isCancelled(); }, 8000));
    // Gives any late failure handling time to run, so that a toast it raised would be seen.
    testsupport::processEventsFor(200);
    EXPECT_FALSE(QFileInfo::exists(path));
    // Hidden files are listed as well, so a partial file left in the URL's folder would fail this
    // check.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(toastShown("文件下载失败"));
    EXPECT_EQ(platform::TestDriver::find<KXFileDownloadView>(), nullptr);
    EXPECT_FALSE(KXAPIManager::checkFileExistedInFileHashWithFileUrl(stalledFileUrl()));

    // Cancelling records nothing, so a new card for the same URL offers the download again.
    KXFileDownloadView* again = showCard(fileInfo("big.bin", 10240, stalledFileUrl()));
    EXPECT_FALSE(again->fileDownloadBtn()->isHidden());
    EXPECT_TRUE(again->fileOpenBtn()->isHidden());
}

TEST_F(WebTest, AFailedDownloadShowsTheToastAndOffersTheDownloadAgain)
{
    const QString url = ownOrigin() + "/missing/report.pdf";
    // The route answers 404, so the download fails at once.
    m_own.route("/missing/<arg>", [](const QString&) { return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound); });
    KXFileDownloadView* card = showCard(fileInfo("report.pdf", 1, url));
    ASSERT_TRUE(platform::TestDriver::tap(card->fileDownloadBtn()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return toastShown("文件下载失败"); }, 8000));
    EXPECT_FALSE(card->fileDownloadBtn()->isHidden());
    EXPECT_TRUE(card->fileOpenBtn()->isHidden());
    EXPECT_TRUE(card->isProgressTextHidden());
    // A failed download leaves no file under its final name.
    EXPECT_FALSE(QFileInfo::exists(KXAPIManager::filePathByUrl(url, "report.pdf", QString())));
}

TEST_F(WebTest, HostileFileNamesStayInsideTheDownloadFolder)
{
    const QString url = ownOrigin() + "/files/x";
    const QString hostile[] = {"../../escape.txt", "/tmp/escape.txt", "..", "a/../../escape.txt"};
    for (const QString& name : hostile) {
        // Each name gets its own URL, built from its hash, so each has its own folder and none is
        // already recorded as downloaded.
        KXFileDownloadView* card = showCard(fileInfo(name, 300, url + QString::number(qHash(name))));
        ASSERT_TRUE(platform::TestDriver::tap(card->fileDownloadBtn()));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !card->fileOpenBtn()->isHidden(); }, 8000)) << name.toStdString();
        platform::TestDriver::tap(card->closeBtn());
        testsupport::waitUntil([] { return !platform::TestDriver::find<KXFileDownloadView>(); }, 3000);
    }
    // Every file written lies two levels under the download folder.
    const QString root = QDir(downloadsFolder()).canonicalPath();
    int files = 0;
    QDirIterator it(platform::appDataDirectory(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Picks out any file these downloads could have written: names holding "escape", names
        // starting with "x" as the served URLs end, or anything under the download folder.
        if (info.fileName().contains("escape") || info.fileName().startsWith("x") || info.path().contains(root)) {
            // The parent of the file's folder must be the download folder, that is, download
            // folder, then URL folder, then file.
            EXPECT_EQ(QFileInfo(info.canonicalPath()).dir().canonicalPath(), root) << info.filePath().toStdString();
            ++files;
        }
    }
    // One file for each of the four names, so none was dropped or written twice.
    EXPECT_EQ(files, 4);
    // The size check means a /tmp/escape.txt left by something else does not fail the test.
    EXPECT_FALSE(QFileInfo::exists("/tmp/escape.txt") && QFileInfo("/tmp/escape.txt").size() == kFileSize);
}
