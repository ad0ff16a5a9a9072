// The feedback conversation against the stand-in notice server: page 1 and
// its sides, text and photo entries through the input bar and the share
// panel, upload failures, paging, and the local video road below the screen.
#include "tests/notices/NoticeFixture.h"

#include "notices/KXFeedbackViewController.h"
#include "notices/QMConfigurationHelper.h"
#include "notices/QMMessage.h"
#include "notices/QMMessageBubbleView.h"
#include "notices/QMMessageTableViewCell.h"
#include "platform/ui/controls/RichTextView.h"
#include "platform/ui/conversation/ConversationViews.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Values.h"
#include "platform/net/RequestManager.h"
#include "platform/services/MediaViewerViewController.h"
#include "platform/services/VideoCover.h"
#include "platform/ui/conversation/TextDisplayViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/scrolling/LoadMoreHeader.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/notices/TinyVideo.h"
#include "platform/ui/kernel/Animation.h"

#include <QFileDialog>
#include <QJsonDocument>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using platform::TestDriver;

namespace {

const QString kNetworkText = QStringLiteral("当前网络不可用，请检查您的网络设置");
const QString kStudentName = QStringLiteral("张晓明");

standin::ScriptedReply scripted(standin::ScriptedReply::Kind kind, const QString& message = {}, int code = 0)
{
    standin::ScriptedReply r;
    r.kind = kind;
    r.message = message;
    r.code = code;
    return r;
}

QMMessagePtr messageAt(KXFeedbackViewController* screen, int row)
{
    return std::dynamic_pointer_cast<QMMessage>(screen->messages().value(row));
}

} // namespace

class Feedback : public NoticeTest {
protected:
    void SetUp() override
    {
        NoticeTest::SetUp();
        platform::Clock::setManual(QDateTime::currentMSecsSinceEpoch());
        ASSERT_TRUE(loginDemoStudent());
    }
    void TearDown() override
    {
        saveWindowIfTestFailed();
        NoticeTest::TearDown();
        platform::Clock::reset();
    }

    // Made by name and handed the student summary, as the me tab does.
    KXFeedbackViewController* open()
    {
        showRoot(new platform::ViewController);
        platform::ViewController* screen = platform::ViewController::createByName("KXFeedbackViewController");
        screen->setProperty("studentInfo", QVariantMap{{"Name", kStudentName}, {"Photo", photoUrl()}});
        nav()->pushViewController(screen, false);
        TestDriver::processEvents();
        return qobject_cast<KXFeedbackViewController*>(screen);
    }
    KXFeedbackViewController* openAndWait(int rows)
    {
        KXFeedbackViewController* screen = open();
        EXPECT_TRUE(screen && waitForRows(screen, rows));
        return screen;
    }
    QString photoUrl() const { return m_servers.campusBaseUrl() + "/files/images/avatar1.png"; }

    static bool waitForRows(KXFeedbackViewController* screen, int rows)
    {
        return TestDriver::waitUntil([&] {
            return !screen->refreshing() && !screen->hasPendingListChanges() && screen->messages().size() == rows;
        });
    }
    static bool idle(KXFeedbackViewController* screen)
    {
        return TestDriver::waitUntil([&] {
            return !screen->refreshing() && !screen->hasPendingListChanges()
                && platform::RequestManager::sharedManager().requestsInFlight() == 0;
        });
    }

    // The share button, then the item, by mouse.
    static bool tapShareItem(KXFeedbackViewController* screen, int index)
    {
        if (!TestDriver::tap(screen->messageInputView()->multiMediaSendButton()))
            return false;
        const auto buttons = screen->shareMenuView()->findChildren<platform::Button*>();
        return index < buttons.size() && TestDriver::tap(buttons.at(index));
    }
    // "照片", then the picture file typed into the chooser.
    bool sendPictureFile(KXFeedbackViewController* screen, const QImage& picture)
    {
        const QString path = testsupport::scratchDir() + "/feedback.png";
        if (!picture.save(path) || !tapShareItem(screen, 0))
            return false;
        QFileDialog* dialog = nullptr;
        if (!TestDriver::waitUntil([&] { return (dialog = window()->findChild<QFileDialog*>()) && dialog->isVisible(); }))
            return false;
        auto* nameField = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!nameField)
            return false;
        // As typed into the chooser's own field.
        QPointer<QFileDialog> chooser(dialog);
        if (!TestDriver::type(nameField, path) || !TestDriver::pressKey(Qt::Key_Return, {}, dialog))
            return false;
        // Gone with its file-system threads before anything else happens.
        return TestDriver::waitUntil([&] { return chooser.isNull(); });
    }
    QStringList postedEntries() const
    {
        QStringList out;
        for (const auto& r : requestsTo("/feedback/new"))
            out << r.query.queryItemValue("c_type") + " " + r.query.queryItemValue("c_data", QUrl::FullyDecoded);
        return out;
    }
};

// Page 1: the answers on the left under "系统" with the admin icon, the
// student's entries on the right with name and photo, the unknown kind left
// out; a text typed and sent with Return clears the bar and comes back with
// the refetched page; a picture file goes up (token, upload, entry) and the
// stand-in serves it at the entry's address.
TEST_F(Feedback, FirstPageThenATextAndAPhotoByMouseAndKeyboard)
{
    KXFeedbackViewController* screen = openAndWait(9);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "意见反馈");
    EXPECT_EQ(requestsTo("/feedback/list").size(), 1);
    EXPECT_EQ(QMConfigurationHelper::appearance().messageTableStyle(),
              (QVariantMap{{QMTableStyle::avatarPlaceholderImage, "wo_toux"}}));
    const QString adminIcon = m_servers.noticeBaseUrl() + "/files/images/admin.png";
    int answers = 0;
    for (const ConversationRecordPtr& record : screen->messages()) {
        auto m = std::dynamic_pointer_cast<QMMessage>(record);
        ASSERT_TRUE(m);
        const bool answer = m->dataInfo.value("is_answer").toBool();
        answers += answer;
        EXPECT_EQ(m->bubbleMessageType, answer ? QMBubbleMessageTypeReceiving : QMBubbleMessageTypeSending);
        EXPECT_EQ(m->sender, answer ? QStringLiteral("系统") : kStudentName);
        EXPECT_EQ(m->avatarUrl, answer ? adminIcon : photoUrl());
        EXPECT_TRUE(m->cantLongTouch);
        EXPECT_NE(platform::integerValue(m->dataInfo.value("c_type")), 3);
    }
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(messageAt(screen, 8)->messageMediaType, QMMessageMediaTypePhoto);
    EXPECT_EQ(messageAt(screen, 8)->thumbnailUrl, m_servers.noticeBaseUrl() + "/files/images/feedback12.jpg");

    // A text, typed into the bar and sent with Return.
    platform::MessageInputTextView* text = screen->messageInputView()->inputTextView();
    ASSERT_TRUE(TestDriver::type(text, QStringLiteral("图书馆晚上能开到十一点吗")));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Return));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestCount("/feedback/list") == 2; }));
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(postedEntries(), QStringList{"1 图书馆晚上能开到十一点吗"});
    EXPECT_EQ(text->toPlainText(), "");
    // The refetched page is applied after its reply.
    EXPECT_TRUE(TestDriver::waitUntil([&] {
        return messageAt(screen, int(screen->messages().size()) - 1)->text == QStringLiteral("图书馆晚上能开到十一点吗");
    }));

    // A photo from a picture file.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x90, 0xe0));
    ASSERT_TRUE(sendPictureFile(screen, picture));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestCount("/feedback/list") == 3; }, 8000));
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(requestCount("/feedback/qiniu_token"), 1);
    EXPECT_EQ(requestCount("/upload"), 1);
    const QStringList posted = postedEntries();
    ASSERT_EQ(posted.size(), 2);
    const QString address = posted.last().mid(2);
    EXPECT_TRUE(posted.last().startsWith("2 " + m_servers.noticeBaseUrl() + "/files/uploads/")) << posted.last().toStdString();
    ASSERT_TRUE(TestDriver::waitUntil([&] {
        return messageAt(screen, int(screen->messages().size()) - 1)->thumbnailUrl == address;
    }));
    EXPECT_EQ(messageAt(screen, int(screen->messages().size()) - 1)->messageMediaType, QMMessageMediaTypePhoto);
    // The stand-in holds the picture, as a JPEG, at that address.
    QNetworkAccessManager nam;
    QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(address)));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return reply->isFinished(); }));
    const QImage stored = QImage::fromData(reply->readAll(), "JPG");
    reply->deleteLater();
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(stored.size(), picture.size());

    // A refused entry keeps the typed text.
    m_servers.scriptNextReplies("/feedback/new", {scripted(standin::ScriptedReply::Kind::NoticeError, "提交太频繁")});
    ASSERT_TRUE(TestDriver::type(text, QStringLiteral("再问一次")));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Return));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return toastTexts().contains("提交太频繁"); }));
    EXPECT_EQ(text->toPlainText(), "再问一次");
    EXPECT_EQ(requestCount("/feedback/list"), 3);
}

// A tap on a photo opens the media viewer on its address, a double tap on a
// text the full-screen text viewer; an answer whose page has no admin icon
// shows the placeholder.
TEST_F(Feedback, ViewersAndTheMissingAdminIcon)
{
    standin::ScriptedReply noIcon;
    noIcon.kind = standin::ScriptedReply::Kind::WithoutField;
    noIcon.message = "data.admin.icon";
    m_servers.scriptNextReplies("/feedback/list", {noIcon});
    KXFeedbackViewController* screen = openAndWait(9);
    ASSERT_TRUE(screen);
    for (const ConversationRecordPtr& record : screen->messages()) {
        auto m = std::dynamic_pointer_cast<QMMessage>(record);
        if (m->bubbleMessageType == QMBubbleMessageTypeReceiving)
            EXPECT_EQ(m->avatarUrl, "");
    }
    platform::MessageTableView* table = screen->messageTableView();
    auto* photoCell = qobject_cast<QMMessageTableViewCell*>(table->cellForRowAtIndexPath(platform::IndexPath(0, 8)));
    ASSERT_TRUE(photoCell);
    ASSERT_TRUE(TestDriver::tap(photoCell->messageBubbleView()->bubblePhotoImageView()));
    auto* viewer = qobject_cast<platform::MediaViewerViewController*>(nav()->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->title(), "图片预览");
    EXPECT_EQ(viewer->photoUrl(), QUrl(messageAt(screen, 8)->thumbnailUrl));
    nav()->popViewControllerAnimated(false);
    TestDriver::processEvents();

    auto* textCell = qobject_cast<QMMessageTableViewCell*>(table->cellForRowAtIndexPath(platform::IndexPath(0, 7)));
    ASSERT_TRUE(textCell);
    ASSERT_EQ(messageAt(screen, 7)->messageMediaType, QMMessageMediaTypeText);
    QWidget* bubble = textCell->messageBubbleView()->displayTextView();
    ASSERT_TRUE(TestDriver::tap(bubble));
    platform::Clock::advance(100);
    ASSERT_TRUE(TestDriver::tap(bubble));
    auto* textViewer = qobject_cast<platform::TextDisplayViewController*>(nav()->topViewController());
    ASSERT_TRUE(textViewer);
    EXPECT_EQ(textViewer->title(), "文本详情");
    EXPECT_EQ(textViewer->text(), messageAt(screen, 7)->text);
}

// Every way a photo can fail to go up: a toast, and no entry is posted.
TEST_F(Feedback, UploadFailuresPostNothing)
{
    const QString domain = "{notice}/files/uploads";
    struct Case {
        const char* name;
        QString path;
        standin::ScriptedReply reply;
        QString toast;
    } cases[] = {
        {"token refused", "/feedback/qiniu_token", scripted(standin::ScriptedReply::Kind::NoticeError, "令牌申请失败"),
         "令牌申请失败"},
        {"token without domain", "/feedback/qiniu_token",
         rawReply({{"success", true}, {"data", QJsonObject{{"uptoken", "abc"}}}, {"error", ""}}), "图片上传失败"},
        {"token the stand-in never issued", "/feedback/qiniu_token",
         rawReply({{"success", true}, {"data", QJsonObject{{"uptoken", "forged"}, {"domain", domain}}}, {"error", ""}}),
         "图片上传失败"},
        {"upload without key", "/upload", rawReply({{"hash", "Fh8x"}}), "图片上传失败"},
    };
    KXFeedbackViewController* screen = openAndWait(9);
    ASSERT_TRUE(screen);
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_servers.clearRequests();
        m_servers.scriptNextReplies(c.path, {c.reply});
        ASSERT_TRUE(sendPictureFile(screen, picture));
        ASSERT_TRUE(TestDriver::waitUntil([&] { return toastTexts().contains(c.toast); }, 8000));
        ASSERT_TRUE(idle(screen));
        EXPECT_EQ(requestCount("/feedback/new"), 0);
        EXPECT_EQ(busyOverlays(screen), 0);
        testsupport::advanceClock(2.0);
        // Drag the table so that the share panel goes down for the next case.
        screen->layoutOtherMenuViewHiden(true);
    }
    // The forged token reached the store, which refused it.
    EXPECT_EQ(screen->messages().size(), 9);
}

// A refused entry or a failed upload that comes back after the student has
// gone back from the screen shows nothing: its toast would speak of a screen
// that is no longer there.
TEST_F(Feedback, FailuresAfterLeavingShowNoToast)
{
    struct Case {
        const char* name;
        QString path;
        standin::ScriptedReply reply;
        QString toast;
        bool picture;
    } cases[] = {
        {"refused entry", "/feedback/new", scripted(standin::ScriptedReply::Kind::NoticeError, "提交太频繁"),
         "提交太频繁", false},
        {"refused upload token", "/feedback/qiniu_token",
         scripted(standin::ScriptedReply::Kind::NoticeError, "令牌申请失败"), "令牌申请失败", true},
    };
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXFeedbackViewController* screen = openAndWait(9);
        ASSERT_TRUE(screen);
        m_servers.clearRequests();
        c.reply.delayMs = 600;
        m_servers.scriptNextReplies(c.path, {c.reply});
        if (c.picture) {
            ASSERT_TRUE(sendPictureFile(screen, picture));
        } else {
            ASSERT_TRUE(TestDriver::type(screen->messageInputView()->inputTextView(), QStringLiteral("还有一个问题")));
            ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Return));
        }
        ASSERT_TRUE(TestDriver::waitUntil([&] { return !requestsTo(c.path).isEmpty(); }, 8000));
        // Back, by the bar's button, before the reply comes.
        QPointer<KXFeedbackViewController> leaving(screen);
        ASSERT_TRUE(TestDriver::tap(nav()->navigationBar()->backButton()));
        ASSERT_TRUE(TestDriver::waitUntil([&] {
            return platform::RequestManager::sharedManager().requestsInFlight() == 0;
        }, 8000));
        TestDriver::processEvents();
        EXPECT_TRUE(!leaving || nav()->topViewController() != leaving.data());
        EXPECT_FALSE(toastTexts().contains(c.toast)) << toastTexts().join(", ").toStdString();
        testsupport::advanceClock(2.0);
    }
}

// A full first page shows the load-more header; what the pull for page 2
// gets decides the rest.
TEST_F(Feedback, OlderPages)
{
    struct Case {
        const char* name;
        std::optional<standin::ScriptedReply> page2;
        int rows;
        bool header;
        QString toast;
    } cases[] = {
        {"the last page", std::nullopt, 9 + 3, false, ""},
        {"an empty page", rawReply({{"success", true},
                               {"data", QJsonObject{{"list", QJsonArray()}, {"paging", QJsonObject{{"each_num", 10}}}}},
                               {"error", ""}}),
         9, false, ""},
        {"a failed page", scripted(standin::ScriptedReply::Kind::HttpStatus, "", 500), 9, true, kNetworkText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXFeedbackViewController* screen = openAndWait(9);
        ASSERT_TRUE(screen);
        platform::MessageTableView* table = screen->messageTableView();
        ASSERT_TRUE(screen->hasNextPage());
        ASSERT_EQ(table->tableHeaderView(), screen->headerContainerView());
        m_servers.clearRequests();
        if (c.page2)
            m_servers.scriptNextReplies("/feedback/list", {*c.page2});
        // A pull by the wheel, from the header's rest offset.
        table->setContentOffset(QPointF(0, 34), false);
        TestDriver::processEvents();
        const QPoint at = table->mapTo(window(), QPoint(table->width() - 12, table->height() / 2));
        TestDriver::wheelPixels(window(), at, QPoint(0, 4));
        EXPECT_TRUE(screen->loadingMoreMessage());
        EXPECT_EQ(requestCount("/feedback/list"), 0) << "not before 2.0 s";
        testsupport::advanceClock(2.0);
        ASSERT_TRUE(TestDriver::waitUntil([&] { return requestCount("/feedback/list") == 1; }));
        ASSERT_TRUE(idle(screen));
        ASSERT_TRUE(waitForRows(screen, c.rows));
        EXPECT_EQ(requestsTo("/feedback/list").first().query.queryItemValue("_page_"), "2");
        EXPECT_FALSE(screen->loadingMoreMessage());
        EXPECT_EQ(table->tableHeaderView() == screen->headerContainerView(), c.header);
        if (!c.toast.isEmpty())
            EXPECT_TRUE(toastTexts().contains(c.toast));
        closeWindow();
        openWindow();
    }
}

// A page-1 reload asked for while an older page is in flight waits for it:
// each reply is applied as the page it asked for.
TEST_F(Feedback, ASendDuringAnOlderPageWaitsForIt)
{
    KXFeedbackViewController* screen = openAndWait(9);
    ASSERT_TRUE(screen);
    standin::ScriptedReply slow = scripted(standin::ScriptedReply::Kind::Delay);
    slow.delayMs = 400;
    m_servers.scriptNextReplies("/feedback/list", {slow});
    screen->loadMoreMessagesScrollTotop();
    testsupport::advanceClock(2.0);
    ASSERT_TRUE(TestDriver::waitUntil([&] { return screen->refreshing(); }));
    ASSERT_TRUE(TestDriver::type(screen->messageInputView()->inputTextView(), QStringLiteral("新的意见")));
    ASSERT_TRUE(TestDriver::pressKey(Qt::Key_Return));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestCount("/feedback/list") == 3; }, 8000));
    ASSERT_TRUE(idle(screen));
    QStringList pages;
    for (const auto& r : requestsTo("/feedback/list"))
        pages << r.query.queryItemValue("_page_");
    EXPECT_EQ(pages, (QStringList{"1", "2", "1"}));
    // The newest page again: the new entry at its bottom (one of its ten
    // entries is of a kind not shown).
    ASSERT_TRUE(waitForRows(screen, 9));
    EXPECT_EQ(messageAt(screen, 8)->text, "新的意见");
    EXPECT_EQ(screen->pageStartIndex(), 2);
}

// The video road, below the screen (its pickers offer pictures only): a
// cover from a small video file, a local message of media type 2, and the
// media viewer playing the file until it goes.
TEST_F(Feedback, ALocalVideoMessagePlaysInTheMediaViewer)
{
    const QString path = testsupport::scratchDir() + "/clip.avi";
    ASSERT_TRUE(tinyvideo::writeMotionJpegAvi(path, QSize(64, 48), 6));
    KXFeedbackViewController* screen = openAndWait(9);
    ASSERT_TRUE(screen);
    // The picker's answer for a movie: its path and a cover made from it.
    screen->didPickMediaWithInfo(true, path, QImage());
    ASSERT_TRUE(TestDriver::waitUntil([&] { return screen->messages().size() == 10 && !screen->hasPendingListChanges(); },
                                      8000));
    const QMMessagePtr video = messageAt(screen, 9);
    EXPECT_EQ(video->messageMediaType, QMMessageMediaTypeVideo);
    EXPECT_EQ(video->videoPath, path);
    EXPECT_EQ(video->videoConverPhoto.size(), QSizeF(64, 48));
    EXPECT_FALSE(video->cantLongTouch);
    EXPECT_EQ(video->bubbleMessageType, QMBubbleMessageTypeSending);
    EXPECT_EQ(requestCount("/feedback/new"), 0) << "nothing reaches the server";

    auto* cell = qobject_cast<QMMessageTableViewCell*>(
        screen->messageTableView()->cellForRowAtIndexPath(platform::IndexPath(0, 9)));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(TestDriver::tap(cell->messageBubbleView()->bubblePhotoImageView()));
    QPointer<platform::MediaViewerViewController> viewer =
        qobject_cast<platform::MediaViewerViewController*>(nav()->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->title(), "视频");
    ASSERT_TRUE(TestDriver::waitUntil([&] { return viewer->framesShown() > 0; }, 8000));
    EXPECT_TRUE(viewer->isPlaying());
    // Leaving stops the playing (the viewer goes afterwards).
    nav()->popViewControllerAnimated(false);
    EXPECT_FALSE(viewer && viewer->isPlaying());
    TestDriver::processEvents();

    // The next first page holds only what the server has.
    screen->reloadFirstPage();
    ASSERT_TRUE(waitForRows(screen, 9));
}

// A double click on a photo opens one 图片预览.
TEST_F(Feedback, ADoubleClickOnAPhotoOpensOneViewer)
{
    KXFeedbackViewController* screen = openAndWait(9);
    ASSERT_TRUE(screen);
    auto* photoCell = qobject_cast<QMMessageTableViewCell*>(
        screen->messageTableView()->cellForRowAtIndexPath(platform::IndexPath(0, 8)));
    ASSERT_TRUE(photoCell);
    const qsizetype before = nav()->viewControllers().size();
    platform::Animation::setEnabled(true);
    ASSERT_TRUE(TestDriver::doubleClick(photoCell->messageBubbleView()->bubblePhotoImageView()));
    if (platform::Clock::isManual())
        platform::Clock::advance(1000);
    EXPECT_TRUE(TestDriver::waitUntil([&] { return !nav()->isTransitioning(); }));
    platform::Animation::setEnabled(false);
    TestDriver::processEvents();
    EXPECT_EQ(nav()->viewControllers().size(), before + 1);
    EXPECT_TRUE(qobject_cast<platform::MediaViewerViewController*>(nav()->topViewController()));
}
