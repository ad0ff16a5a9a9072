/*
 * Drives the Me tab against the fixture's scripted servers. The tests cover the cached summary
 * shown before a refetch, failures that keep screen and cache, the phone row, and routing and
 * signing of scanned texts. They also cover avatar upload, both by direct calls and through the
 * sheet, file chooser and square editor, plus the scan row's icon and the scanner it opens.
 * MeTabTest logs a student in, seeds the summary cache, registers the text page class and shows a
 * new tab as root. appearAgain pushes and pops a blank screen to give the tab another appearance.
 * Replies can be scripted one by one per path, and requestsTo reads back what the servers
 * received, which several checks compare against.
 */
#include "tests/account/AccountFixture.h"

#include "account/NewMeViewController.h"
#include "account/UserHeaderTableViewCell.h"
#include "account/VerifiedMobileViewController.h"
#include "campus/KXDisplayTextViewController.h"
#include "campus/SubZNPScanViewController.h"
#include "core/KXAppMainConfigManager.h"
#include "core/KXDataCacheManager.h"
#include "core/MBProgressHUDAdd.h"
#include "platform/services/CameraService.h"
#include "platform/services/MediaPicker.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/testing/TestDriver.h"

#include <QBuffer>
#include <QAbstractProxyModel>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QHeaderView>
#include <QTreeView>
#include <QLineEdit>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using platform::TestDriver;

namespace {

// Path of the summary request; requestsTo(kSummary).size() counts how often the tab has asked.
const QString kSummary = QStringLiteral("/ajax/AjaxSystem/GetStudentSimpleInfo");
// Path of the avatar upload; tests count requests to it before and after each upload.
const QString kUpload = QStringLiteral("/ajax/AjaxSystem/UploadAvatar");
// Seeded into the cache before the tab exists; its name differs from the server's, so the screen
// shows whether cached or fetched data is in use.
const QVariantMap kCached{{"Name", "缓存里的名字"}, {"Photo", ""}, {"BindTelephone", ""}};

// A scripted reply held back by ms milliseconds, keeping a request in flight long enough for
// another appearance to happen meanwhile.
standin::ScriptedReply delayed(int ms)
{
    standin::ScriptedReply r;
    r.kind = standin::ScriptedReply::Kind::Delay;
    r.delayMs = ms;
    return r;
}

// Downloads url with its own manager, outside the app, waiting up to 8 seconds, and returns
// whatever body the reply has by then.
QByteArray fetch(const QUrl& url)
{
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(url));
    testsupport::waitUntil([&] { return reply->isFinished(); }, 8000);
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

} // namespace

class MeTabTest : public AccountTest {
protected:
    // Returns nullptr when login fails so callers can ASSERT_NE; an empty cached map skips
    // seeding, so what the tab shows comes from the server's reply.
    NewMeViewController* openTab(const QString& name = standin::StandInServers::demoLoginName(),
                                 const QString& password = standin::StandInServers::demoPassword(),
                                 const QVariantMap& cached = kCached)
    {
        if (!login(name, password))
            return nullptr;
        if (!cached.isEmpty())
            KXDataCacheManager::saveCurrentUserSimpleDataInfoCacheWithData(cached);
        // Makes the text page class available under its name before the tab is built, for the page
        // that scanned plain text opens.
        platform::ViewController::registerClass<KXDisplayTextViewController>(
            QStringLiteral("KXDisplayTextViewController"));
        auto* tab = new NewMeViewController;
        showRoot(tab);
        return tab;
    }

    // Reads the label of the header cell at section 0, row 0; a placeholder string comes back when
    // that cell is not a header cell.
    static QString shownName(NewMeViewController* tab)
    {
        auto* header = qobject_cast<UserHeaderTableViewCell*>(
            tab->tableView()->cellForRowAtIndexPath(platform::IndexPath(0, 0)));
        return header ? header->textLabel()->text() : QStringLiteral("<no header>");
    }

    // Covers the tab and takes the cover away again: one more appearance.
    void appearAgain()
    {
        // The push and pop are not animated and each is followed by processEvents, so the tab's
        // appearance handling has run when the caller checks isLoading.
        nav()->pushViewController(new platform::ViewController, false);
        TestDriver::processEvents();
        nav()->popViewControllerAnimated(false);
        TestDriver::processEvents();
    }
};

// The cache shows at once; every appearance asks again, but never while a
// request is still out; the reply replaces screen and cache.
TEST_F(MeTabTest, CachedSummaryFirstThenOneRefetchPerAppearance)
{
    // The first summary reply is held 400 ms, so the appearance below happens while that request
    // is still out; a count of 1 afterwards shows no second request was made.
    m_servers.scriptNextReplies(kSummary, {delayed(400)});
    NewMeViewController* tab = openTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->title(), "我");
    EXPECT_EQ(shownName(tab), kCached.value("Name").toString());
    EXPECT_TRUE(tab->isLoading());
    appearAgain();
    // Once loading ends, the fetched name replaces the cached one both on screen and in the cache.
    ASSERT_TRUE(TestDriver::waitUntil([&] { return !tab->isLoading(); }, 8000));
    EXPECT_EQ(requestsTo(kSummary).size(), 1);
    EXPECT_EQ(shownName(tab), "张晓明");
    EXPECT_EQ(KXDataCacheManager::dataInfoCacheWithCurrentUserSimpleDataInfo().toMap().value("Name"), "张晓明");

    // With nothing in flight, a further appearance must start a second request at once.
    appearAgain();
    EXPECT_TRUE(tab->isLoading());
    ASSERT_TRUE(TestDriver::waitUntil([&] { return !tab->isLoading(); }, 8000));
    EXPECT_EQ(requestsTo(kSummary).size(), 2);
}

// A refused or failed request keeps the screen and the cache as they were.
TEST_F(MeTabTest, FailureKeepsScreenAndCache)
{
    // Each case pairs a scripted reply with its expected toast: a campus error code shows the
    // server's message, an HTTP 500 shows the general network message.
    struct Case { standin::ScriptedReply reply; QString toast; };
    standin::ScriptedReply refused;
    refused.kind = standin::ScriptedReply::Kind::CampusCode;
    refused.code = 1;
    refused.message = QStringLiteral("服务暂停");
    standin::ScriptedReply broken;
    broken.kind = standin::ScriptedReply::Kind::HttpStatus;
    broken.code = 500;
    const Case cases[] = {{refused, QStringLiteral("服务暂停")}, {broken, kNetworkUnavailableMessage}};
    // Both replies are queued up front; the first appearance receives the refusal, and appearAgain
    // starts the request that receives the 500.
    m_servers.scriptNextReplies(kSummary, {cases[0].reply, cases[1].reply});
    NewMeViewController* tab = openTab();
    ASSERT_NE(tab, nullptr);
    for (int i = 0; i < 2; ++i) {
        if (i > 0)
            appearAgain();
        ASSERT_TRUE(TestDriver::waitUntil([&] { return !tab->isLoading(); }, 8000));
        EXPECT_TRUE(toastTexts().contains(cases[i].toast)) << i;
        EXPECT_EQ(shownName(tab), kCached.value("Name").toString()) << i;
        // The whole cached map is compared, so a failure must not add or change any key.
        EXPECT_EQ(KXDataCacheManager::dataInfoCacheWithCurrentUserSimpleDataInfo().toMap(), kCached) << i;
    }
}

// The phone row opens the bound-number screen only when a number is bound.
TEST_F(MeTabTest, PhoneRowOpensOnlyWithABoundNumber)
{
    struct Case { QString name, password; QString number; };
    // The demo student has a bound number and the second student has none; with no seeded cache,
    // the phone row reflects only what the server returns.
    const Case cases[] = {{standin::StandInServers::demoLoginName(), standin::StandInServers::demoPassword(), "13800138000"},
                          {kSecondStudent, kSecondPassword, QString()}};
    for (const Case& c : cases) {
        NewMeViewController* tab = openTab(c.name, c.password, {});
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(TestDriver::waitUntil([&] { return !tab->isLoading(); }, 8000));
        TestDriver::processEvents();
        ASSERT_TRUE(TestDriver::tapText(QStringLiteral("手机号码"), tab->view()));
        TestDriver::processEvents();
        // The cast gives null when the tap pushed no bound-number screen, the expected outcome for
        // the unbound student.
        auto* bound = qobject_cast<VerifiedMobileViewController*>(nav()->topViewController());
        if (c.number.isEmpty()) {
            EXPECT_EQ(nav()->topViewController(), tab);
        } else {
            ASSERT_NE(bound, nullptr);
            EXPECT_EQ(bound->verifiedPhoneNumber(), c.number);
        }
    }
}

// Scanned texts: web addresses on the app's hosts get a "cli" the server
// accepts for the page's path; other web addresses open unchanged; the rest
// opens as text.
TEST_F(MeTabTest, ScanRouting)
{
    NewMeViewController* tab = openTab();
    ASSERT_NE(tab, nullptr);
    const QString host1 = m_servers.campusBaseUrl();
    const QString host2 = m_servers.noticeBaseUrl();
    enum Kind { Signed, Unchanged, Text };
    struct Case { QString text; Kind kind; };
    // Signed cases include query strings and upper-case schemes or hosts; "HTTP" + host2.mid(4)
    // drops the four lower-case scheme letters. The Unchanged cases carry an app host only inside
    // a query or as user info before '@'. The Text cases use other schemes or have no scheme at
    // all.
    const Case cases[] = {
        {host1 + "/web/title.html", Signed},
        {host1 + "/web/title.html?a=1&b=2", Signed},
        {host2 + "/web/title2.html", Signed},
        // QR codes often carry upper-case addresses.
        {host1.toUpper() + "/web/title.html", Signed},
        {"HTTP" + host2.mid(4) + "/web/title2.html?a=1", Signed},
        {"https://example.com/page?x=1", Unchanged},
        {"https://example.com/page?from=" + host1 + "/web/title.html", Unchanged},
        {"http://" + host1.mid(7) + "@example.com/web/title.html", Unchanged},
        {"file:///etc/passwd", Text},
        {"javascript://alert(1)", Text},
        {"hello world", Text},
        {"www.example.com", Text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString address = NewMeViewController::scanAddressForText(c.text);
        if (c.kind == Unchanged) {
            EXPECT_EQ(address, c.text);
            continue;
        }
        if (c.kind == Signed) {
            // base is the text without its query: "host/web/title.html?a=1&b=2" gives
            // "host/web/title.html", whose path is the one the server records the request under.
            const QString base = c.text.section('?', 0, 0);
            // cli is appended after the whole scanned text, with '&' when it already has a query
            // and '?' when it does not.
            EXPECT_TRUE(address.startsWith(c.text + (c.text.contains('?') ? "&cli=" : "?cli="))) << address.toStdString();
            // Cleared so that the records read below come from this one fetch only.
            m_servers.clearRequests();
            // Fetching the signed address checks that the server accepts the cli for this path,
            // not just that the address has the right shape.
            EXPECT_TRUE(fetch(QUrl(address)).contains("<p id=\"cli-verdict\" data-verdict=\"accepted\">身份已验证</p>"));
            const auto records = requestsTo(QUrl(base).path());
            ASSERT_EQ(records.size(), 1);
            EXPECT_TRUE(records[0].signatureAccepted) << records[0].rejection.toStdString();
            continue;
        }
        // Text cases give no address; they go through scanSuccResult instead, which must push the
        // text page holding the raw text.
        EXPECT_TRUE(address.isEmpty());
        tab->scanSuccResult(ScanResult{c.text, {}, {}});
        TestDriver::processEvents();
        auto* page = qobject_cast<KXDisplayTextViewController*>(nav()->topViewController());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->title(), "扫描结果");
        EXPECT_EQ(page->contentText(), c.text);
        // Popped so that the next case starts again from the tab.
        nav()->popViewControllerAnimated(false);
        TestDriver::processEvents();
    }
    // The check is real: a "cli" made for one page does not pass for another.
    const QString signedOther = NewMeViewController::scanAddressForText(host1 + "/web/title.html");
    m_servers.clearRequests();
    EXPECT_TRUE(fetch(QUrl(QString(signedOther).replace("title.html", "title2.html"))).contains("rejected"));
    ASSERT_EQ(requestsTo("/web/title2.html").size(), 1);
    EXPECT_FALSE(requestsTo("/web/title2.html")[0].signatureAccepted);
}

// The picked picture is fitted into 500 x 500 (smaller ones enlarged) and
// sent as JPEG; "Photo" is replaced, cached and shown; a refusal changes
// nothing.
TEST_F(MeTabTest, AvatarUpload)
{
    NewMeViewController* tab = openTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(TestDriver::waitUntil([&] { return !tab->isLoading(); }, 8000));
    struct Case { QSize picked, sent; };
    // Fitting keeps the aspect ratio: 1000x600 scaled by 0.5 gives 500x300, and 200x200 enlarged
    // by 2.5 gives 500x500.
    for (const Case& c : {Case{{1000, 600}, {500, 300}}, Case{{200, 200}, {500, 500}}}) {
        QImage picture(c.picked, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const int before = int(requestsTo(kUpload).size());
        tab->uploadAvatarImage(picture);
        ASSERT_TRUE(waitForReply(kUpload, before + 1, tab));
        TestDriver::processEvents();
        const auto sent = requestsTo(kUpload).last();
        // The FileName sent is "Avatar.png", while the reader below decodes the stored bytes as
        // JPEG.
        EXPECT_EQ(sent.query.queryItemValue("FileName"), "Avatar.png");
        const QString photo = tab->studentInfo().value("Photo").toString();
        // The new Photo must be a stored avatar address on the campus host, and the cache must
        // hold the same string.
        ASSERT_TRUE(photo.startsWith(m_servers.campusBaseUrl() + "/files/avatars/")) << photo.toStdString();
        EXPECT_EQ(KXDataCacheManager::dataInfoCacheWithCurrentUserSimpleDataInfo().toMap().value("Photo"), photo);
        EXPECT_TRUE(toastTexts().contains(QStringLiteral("头像上传成功")));
        QByteArray stored = fetch(QUrl(photo));
        QBuffer buffer(&stored);
        // Decoding with an explicit "jpeg" format checks the stored format as well as the fitted
        // size.
        QImageReader reader(&buffer, "jpeg");
        EXPECT_EQ(reader.read().size(), c.sent);
    }
    // Photo before the refused upload, which must still be there afterwards.
    const QString photo = tab->studentInfo().value("Photo").toString();
    standin::ScriptedReply refused;
    refused.kind = standin::ScriptedReply::Kind::CampusCode;
    refused.code = 1;
    refused.message = QStringLiteral("上传失败");
    m_servers.scriptNextReplies(kUpload, {refused});
    const int before = int(requestsTo(kUpload).size());
    // A 50x50 picture is enough here, since only the refusal is checked.
    tab->uploadAvatarImage(QImage(QSize(50, 50), QImage::Format_RGB32));
    ASSERT_TRUE(waitForReply(kUpload, before + 1, tab));
    TestDriver::processEvents();
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("上传失败")));
    EXPECT_EQ(tab->studentInfo().value("Photo").toString(), photo);
}

// With no summary held, a successful upload leaves it empty.
TEST_F(MeTabTest, UploadWithoutSummaryLeavesItEmpty)
{
    // The lambda is called on the spot to build a 500 reply, so the only summary request fails and
    // no summary is held.
    m_servers.scriptNextReplies(kSummary, {[] {
        standin::ScriptedReply r;
        r.kind = standin::ScriptedReply::Kind::HttpStatus;
        r.code = 500;
        return r;
    }()});
    NewMeViewController* tab = openTab(standin::StandInServers::demoLoginName(),
                                       standin::StandInServers::demoPassword(), {});
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(TestDriver::waitUntil([&] { return !tab->isLoading(); }, 8000));
    ASSERT_TRUE(tab->studentInfo().isEmpty());
    QImage picture(QSize(300, 300), QImage::Format_RGB32);
    picture.fill(Qt::red);
    tab->uploadAvatarImage(picture);
    // The count is 1 because this is the first upload in the test.
    ASSERT_TRUE(waitForReply(kUpload, 1, tab));
    TestDriver::processEvents();
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("头像上传成功")));
    // The upload itself succeeds, yet no summary made only of "Photo" is created.
    EXPECT_TRUE(tab->studentInfo().isEmpty());
}

namespace {
// Reports availability from a field and answers captureStill at once with the preset still,
// counting calls so the test can show that no capture happens without a camera.
struct FakeCamera : platform::CameraService {
    bool available = false;
    QImage still;
    int captures = 0;
    bool isAvailable() const override { return available; }
    void captureStill(QObject*, Completion completion) override
    {
        ++captures;
        completion(still);
    }
};
} // namespace

// The avatar button offers camera and library; a picture passes the square
// editor and is uploaded; without a camera "拍照" does nothing.
TEST_F(MeTabTest, AvatarThroughThePicker)
{
    FakeCamera camera;
    // Shared for the whole test and reset to nullptr at its end, since camera lives on the stack.
    platform::CameraService::setShared(&camera);
    NewMeViewController* tab = openTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(TestDriver::waitUntil([&] { return !tab->isLoading(); }, 8000));
    auto* header = qobject_cast<UserHeaderTableViewCell*>(
        tab->tableView()->cellForRowAtIndexPath(platform::IndexPath(0, 0)));
    ASSERT_NE(header, nullptr);
    // Taps the avatar button, lets the sheet appear and picks choice; also requiring "取消" in the
    // sheet checks that the found sheet shows its cancel item.
    auto chooseInSheet = [&](const QString& choice) {
        if (!TestDriver::tap(header->avatarButton()))
            return false;
        advance(1);
        auto* sheet = window()->findChild<platform::ActionSheet*>();
        return sheet && TestDriver::findByText(QStringLiteral("取消"), sheet)
            && TestDriver::tapText(choice, sheet);
    };
    // The first visible crop editor; any editor that is no longer visible is skipped.
    auto editor = [&]() -> platform::SquareCropView* {
        for (auto* e : window()->findChildren<platform::SquareCropView*>())
            if (e->isVisible())
                return e;
        return nullptr;
    };

    // No camera: a toast says so; nothing opens, nothing is sent.
    ASSERT_TRUE(chooseInSheet(QStringLiteral("拍照")));
    EXPECT_TRUE(TestDriver::findByText(QStringLiteral("这台电脑上没有找到相机"), window()));
    // Time moves on so the toast can go before the library step.
    advance(2);
    EXPECT_EQ(camera.captures, 0);
    EXPECT_EQ(editor(), nullptr);

    // The library: a picture file, cropped square, then uploaded.
    const QString path = m_dir.filePath("pick.png");
    // Its left square is a framed picture, which the avatar shows whole.
    QImage picture(800, 400, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    {
        QPainter p(&picture);
        // The framed picture fills the left 400x400 square of the gray 800x400 picture.
        p.drawImage(0, 0, testsupport::framedQuarters(400));
    }
    ASSERT_TRUE(picture.save(path));
    ASSERT_TRUE(chooseInSheet(QStringLiteral("从相册获取")));
    advance(1);
    QFileDialog* dialog = nullptr;
    // The chooser is looked up among the window's children and must be visible before it is
    // inspected.
    ASSERT_TRUE(TestDriver::waitUntil([&] { return (dialog = window()->findChild<QFileDialog*>()) && dialog->isVisible(); }));
    // A separate desktop window, in Chinese, for a person to look at.
    dialog->grab().save(QDir(testsupport::screensDir()).filePath(QStringLiteral("file-chooser.png")));
    // Its date and size columns are Chinese too, whatever the system's locale.
    {
        // The file model sits behind the dialog's proxy; its sourceModel is the QFileSystemModel,
        // whose index(path) finds the picture.
        auto* files = qobject_cast<QFileSystemModel*>(dialog->proxyModel() ? dialog->proxyModel()->sourceModel() : nullptr);
        ASSERT_NE(files, nullptr);
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->model(), dialog->proxyModel());
        // Taken to the picture's folder in code: finding a folder is Qt's own.
        dialog->setDirectory(m_dir.path());
        QModelIndex row;
        // QFileSystemModel fills folders asynchronously, so the row is mapped again until it is
        // valid and actually drawn in the list.
        ASSERT_TRUE(TestDriver::waitUntil([&] {
            row = dialog->proxyModel()->mapFromSource(files->index(path));
            return row.isValid() && !list->visualRect(row).isEmpty();
        }));
        TestDriver::processEvents();
        // Column 3 is compared with the Chinese date format and column 1 with the Chinese size
        // format, independent of the system's locale.
        EXPECT_EQ(row.siblingAtColumn(3).data().toString(),
                  QLocale(QLocale::Chinese, QLocale::China).toString(QFileInfo(path).lastModified(), QLocale::ShortFormat));
        EXPECT_EQ(row.siblingAtColumn(1).data().toString(),
                  QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(QFileInfo(path).size()));
        // Wide enough to be read whole.
        for (int column = 1; column <= 3; ++column)
            EXPECT_GE(list->header()->sectionSize(column),
                      list->fontMetrics().horizontalAdvance(row.siblingAtColumn(column).data().toString()))
                << column;
    }
    // As a student types the file's path into the chooser.
    auto* nameField = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(nameField, nullptr);
    // The full path is typed into the name field, and accepting the dialog picks that file.
    nameField->setText(path);
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(TestDriver::waitUntil([&] { return editor() != nullptr; }));
    // The editor starts on the centred square of the largest side it can: for 800x400 that is
    // 400x400 at x = (800 - 400) / 2 = 200.
    EXPECT_EQ(editor()->cropRect(), QRectF(200, 0, 400, 400));
    // Dragging the square to the left edge.
    const QRectF shown = editor()->shownPictureRect();
    // The drag spans the shown picture's whole width, further than the square can move, and the
    // expected crop stops at x = 0.
    const QPoint from = shown.center().toPoint();
    ASSERT_TRUE(TestDriver::swipe(window(), editor()->mapTo(window(), from),
                                  editor()->mapTo(window(), from - QPoint(int(shown.width()), 0))));
    EXPECT_EQ(editor()->cropRect(), QRectF(0, 0, 400, 400));
    // "选取" confirms the crop, which starts the upload.
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("选取"), editor()));
    ASSERT_TRUE(waitForReply(kUpload, 1, tab));
    TestDriver::processEvents();
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("头像上传成功")));
    EXPECT_TRUE(tab->studentInfo().value("Photo").toString().contains("/files/avatars/"));
    // The avatar button shows the whole uploaded square, its band on every side.
    {
        platform::Button* avatar = header->avatarButton();
        // Grabs the avatar button's area from the window and checks the framed picture shows
        // whole; it is polled until true or 8 seconds pass.
        auto whole = [&] {
            return testsupport::showsFramedQuartersWhole(
                window()->grab(QRect(avatar->mapTo(window(), QPoint()), avatar->size())).toImage(), 90);
        };
        EXPECT_TRUE(TestDriver::waitUntil(whole, 8000));
        advance(2);
        TestDriver::render(window(), QDir(testsupport::screensDir()).filePath(QStringLiteral("me-tab-after-avatar-upload.png")));
    }

    // A camera: its still goes through the same editor.
    advance(2);
    // Now the camera is available, and its 300x300 still is what captureStill hands back.
    camera.available = true;
    camera.still = QImage(300, 300, QImage::Format_RGB32);
    camera.still.fill(Qt::green);
    ASSERT_TRUE(chooseInSheet(QStringLiteral("拍照")));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return editor() != nullptr; }));
    EXPECT_EQ(camera.captures, 1);
    // The still reaches the editor at its own size.
    EXPECT_EQ(editor()->picture().size(), QSize(300, 300));
    // Cancelling the editor sends nothing, so the upload count stays at the single library upload.
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("取消"), editor()));
    advance(1);
    EXPECT_EQ(requestsTo(kUpload).size(), 1);
    // Reset because the shared camera points at a stack object that dies with the test.
    platform::CameraService::setShared(nullptr);
}

// The scan picture is one shape, drawn in the bar's tint on the bar and as it
// is on the white row, where it must show.
TEST_F(MeTabTest, ScanPictureShowsOnTheRow)
{
    NewMeViewController* tab = openTab();
    ASSERT_NE(tab, nullptr);
    // One grab of the whole window is searched, since the scan picture lies outside the title
    // label.
    QWidget* window = tab->view()->window();
    const QImage shot = window->grab().toImage();
    // True when any pixel in area is within 8 of colour in each of red, green and blue.
    auto shows = [&](const QRect& area, const QColor& colour) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = shot.pixel(x, y);
                if (qAbs(qRed(p) - colour.red()) < 8 && qAbs(qGreen(p) - colour.green()) < 8
                    && qAbs(qBlue(p) - colour.blue()) < 8)
                    return true;
            }
        return false;
    };
    QWidget* title = TestDriver::findByText(QStringLiteral("扫一扫"), tab->view());
    ASSERT_NE(title, nullptr);
    // The title's left edge at half its height; the strip searched runs from the window's left
    // edge to that point, 20 pixels high around it.
    const QPoint left = title->mapTo(window, QPoint(0, title->height() / 2));
    EXPECT_TRUE(shows(QRect(0, left.y() - 10, left.x(), 20), QColor(0x42, 0xa5, 0xf5)));
}

// The scan button opens the scanner with the tab as its delegate, both
// flags and the tab's style; its result comes back to the tab.
TEST_F(MeTabTest, ScanRowOpensTheScannerWithTheTabsStyle)
{
    // Registered by name so the scan row can open the scanner under that name.
    platform::ViewController::registerClass<SubZNPScanViewController>(QStringLiteral("SubZNPScanViewController"));
    platform::TestCamera camera;
    // A shared camera is set so the scanner has one to use, and it is reset after the window
    // closes.
    platform::CameraService::setShared(&camera);
    NewMeViewController* tab = openTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("扫一扫"), tab->view()));
    SubZNPScanViewController* scanner = nullptr;
    // Polled, since the scanner becomes the top screen only after the tap has been handled.
    ASSERT_TRUE(TestDriver::waitUntil([&] {
        return (scanner = qobject_cast<SubZNPScanViewController*>(nav()->topViewController())) != nullptr;
    }));
    EXPECT_TRUE(scanner->isQQSimulator());
    EXPECT_TRUE(scanner->isVideoZoom());
    EXPECT_EQ(scanner->title(), "");
    const ScanViewStyle style = scanner->style();
    // Each style field the tab sets is checked by value, including the animation image path.
    EXPECT_EQ(style.centerUpOffset, 44);
    EXPECT_EQ(style.photoframeAngleStyle, ScanViewStyle::CornerOuter);
    EXPECT_EQ(style.photoframeLineW, 6);
    EXPECT_EQ(style.photoframeAngleW, 24);
    EXPECT_EQ(style.photoframeAngleH, 24);
    EXPECT_EQ(style.animationImage, "CodeScan.bundle/qrcode_scan_light_green");
    EXPECT_EQ(style.xScanRetangleOffset, 60);
    ASSERT_NE(scanner->delegate(), nullptr);
    advance(1);
    // Calling the delegate directly delivers a result as the scanner would; plain text leads to
    // the text page, pushed above the scanner.
    scanner->delegate()->scanSuccResult(ScanResult{QStringLiteral("纯文本"), {}, {}});
    TestDriver::processEvents();
    auto* page = qobject_cast<KXDisplayTextViewController*>(nav()->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->contentText(), "纯文本");
    EXPECT_EQ(nav()->viewControllers().value(1), scanner);   // the scanner stays beneath
    // The window is closed before the shared camera is reset.
    closeWindow();
    platform::CameraService::setShared(nullptr);
}
