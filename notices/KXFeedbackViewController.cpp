// The feedback conversation: pages, text and photo entries, the local video
// message and the viewers.
#include "notices/KXFeedbackViewController.h"

#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/KXAppMainConfigManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UserInfoManager.h"
#include "notices/QMConfigurationHelper.h"
#include "notices/QMDemoParloMessageTableViewController.h"
#include "notices/QMMessage.h"
#include "platform/foundation/Values.h"
#include "platform/services/MediaViewerViewController.h"
#include "platform/services/UploadManager.h"
#include "platform/ui/conversation/TextDisplayViewController.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"

#include <QBuffer>
#include <QTimer>

using platform::availableStringValue;
using platform::boolValue;
using platform::integerValue;

// Shown when the token reply has no domain, or when the upload fails or returns no key.
const QString KXFeedbackViewController::kUploadFailedMessage = QStringLiteral("图片上传失败");

namespace {

// The sender name of every entry the server marks as an answer; the student's own entries take
// "Name" from the student summary instead.
const QString kAnswerSender = QStringLiteral("系统");

// Empty when nobody is signed in. A request captures this, and its reply is compared against it.
QString currentNoticeUid()
{
    const auto user = UserInfoManager::sharedInstance().user();
    return user ? user->notice_uid : QString();
}

QVariantMap dataOf(const QVariant& reply)
{
    return reply.toMap().value(QStringLiteral("data")).toMap();
}

bool succeeded(const QVariant& reply)
{
    return boolValue(reply.toMap().value(QStringLiteral("success")));
}

QString errorOf(const QVariant& reply)
{
    return availableStringValue(reply.toMap().value(QStringLiteral("error")));
}

// A notice-server reply judged as every screen judges it: true when it
// succeeded; otherwise the network text or its "error" is toasted.
bool usableReply(const platform::RequestError& error, const QVariant& reply)
{
    // A network error shows only the network text and never the reply's "error". The result below
    // is recomputed from the same two inputs.
    if (error)
        showToastMessag(kNetworkUnavailableMessage);
    else if (!succeeded(reply))
        showToastMessag(errorOf(reply));
    return !error && succeeded(reply);
}

} // namespace

KXFeedbackViewController::KXFeedbackViewController() = default;

void KXFeedbackViewController::init()
{
    QMMessageTableViewController::init();
    setNeedInputTextView(true);
    setAllowsSendVoice(false);
    setAllowsSendFace(false);
    setAllowsSendMultiMedia(true);
    // Clearing here means the first page, which replaces all rows anyway, starts from an empty
    // conversation.
    messages().clear();
    // Installing the blank header needs the view: it loads here, and the
    // first page is asked for before the opener hands the student summary.
    setNeedHasNextPageHeader(false);
}

void KXFeedbackViewController::viewDidLoad()
{
    QMMessageTableViewController::viewDidLoad();
    setTitle(QStringLiteral("意见反馈"));
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    setBackgroundColor(GVGlobalConfig::colorWithHexString(QStringLiteral("#f6f5fa")));
    // For every conversation from now on, notice conversations included.
    QMConfigurationHelper::appearance().setupMessageTableStyle(
        {{QMTableStyle::avatarPlaceholderImage, QStringLiteral("wo_toux")}});
    setShareMenuItems({{platform::Image::named(QStringLiteral("sharemore_pic")), QStringLiteral("照片")},
                       {platform::Image::named(QStringLiteral("sharemore_video")), QStringLiteral("拍摄")}});
    platform::ShareMenuView* panel = shareMenuView();
    panel->setShareMenuItems(shareMenuItems());
    panel->reloadData();
    // This is the first request of the screen, with the overlay; it runs after the share menu is
    // set up.
    reloadFirstPage();
}

// ---- Pages ---------------------------------------------------------------------

void KXFeedbackViewController::reloadFirstPage()
{
    // A false result means a page is in flight; endPageRequest starts this reload once that reply
    // is done.
    if (m_paging.reloadFirstPage())
        doApiFeedbackListWithHud(true);
}

void KXFeedbackViewController::doApiFeedbackListWithHud(bool hud)
{
    // There is no page while another request runs, so a second call returns before showing any
    // overlay and without touching the paging state.
    const std::optional<qint64> asked = m_paging.begin();
    if (!asked)
        return;
    platform::ProgressHUDHandle overlay;
    if (hud)
        overlay = MBProgressHUDAdd::showBusyOverlay(view());
    const qint64 page = *asked;
    // Captured now so that a reply arriving after a change of student can be recognised and
    // dropped.
    const QString askedFor = currentNoticeUid();
    QPointer<KXFeedbackViewController> self(this);
    KXAPIManager::apiFeedbackListWithPage(
        page, [self, overlay, page, askedFor](const platform::RequestError& error, const QVariant& reply, bool,
                                             const platform::RequestHandle&) {
            overlay.hide();
            // A reply for a student who has left since, or for a screen that
            // has closed, belongs to nobody here.
            const bool ours = askedFor == currentNoticeUid() && self && self->isOpen();
            // Only a page that reached applyPage leaves the spinner to the row update, which
            // clears it once the rows are in.
            bool applied = false;
            if (ours && error) {
                showToastMessag(kNetworkUnavailableMessage);
            } else if (ours && succeeded(reply)) {
                self->applyPage(page, dataOf(reply));
                applied = true;
            } else if (ours) {
                showToastMessag(errorOf(reply));
            }
            // Without the screen there is no paging state left to end.
            if (!self)
                return;
            // A failed or dropped older page ends its spinner, so that the
            // next pull can ask again.
            if (!applied)
                self->setLoadingMoreMessage(false);
            // This runs for every reply while the screen exists, whether or not the reply was
            // ours, so the refreshing flag always clears and a waiting reload can start.
            self->endPageRequest();
        });
}

// A screen still in the navigation stack counts as open even when something is pushed above it,
// such as a photo viewer, so replies that arrive meanwhile still apply.
bool KXFeedbackViewController::isOpen() const
{
    platform::NavigationController* nav = navigationController();
    return isOnScreen() || (nav && nav->viewControllers().contains(const_cast<KXFeedbackViewController*>(this)));
}

void KXFeedbackViewController::endPageRequest()
{
    if (m_paging.end())
        reloadFirstPage();
}

void KXFeedbackViewController::applyPage(qint64 page, const QVariantMap& data)
{
    // The paging advances synchronously, before endPageRequest runs, so a reload waiting on this
    // page sees the new state.
    m_paging.applied(page, data);
    setNeedHasNextPageHeader(m_paging.hasNextPage());
    // The admin is read before the rows are built, so the answers on page 1 use this reply's icon;
    // later pages reuse the icon from the last page 1.
    if (page == 1)
        m_adminInfo = data.value(QStringLiteral("admin")).toMap();
    const MessageList rows = dataEntry2MessageEntry(data.value(QStringLiteral("list")).toList());
    QPointer<KXFeedbackViewController> self(this);
    // The rows are applied on a later turn of the event loop, after this reply's handler has
    // returned.
    QTimer::singleShot(0, this, [self, page, rows] {
        if (!self)
            return;
        auto done = [self] {
            if (self)
                self->setLoadingMoreMessage(false);
        };
        // Page 1 replaces every row, which also drops a local video message; any other page is
        // inserted above as older messages.
        if (page == 1)
            self->replaceMessages(rows, done);
        else
            self->insertOldMessages(rows, done);
    });
}

MessageList KXFeedbackViewController::dataEntry2MessageEntry(const QVariantList& list) const
{
    MessageList rows;
    for (const QVariant& value : list) {
        const QVariantMap entry = value.toMap();
        const bool answer = boolValue(entry.value(QStringLiteral("is_answer")));
        const QString sender = answer ? kAnswerSender : availableStringValue(m_studentInfo.value(QStringLiteral("Name")));
        const QDateTime time = QMDemoParloMessageTableViewController::noticeTime(entry.value(QStringLiteral("createtime")));
        const QString data = availableStringValue(entry.value(QStringLiteral("c_data")));
        QMMessagePtr message;
        // Type 1 becomes a text row and type 2 a photo row, with c_data passed for both of its
        // string arguments; every other type yields no row.
        switch (integerValue(entry.value(QStringLiteral("c_type")))) {
        case 1:
            message = QMMessage::initWithText(data, sender, time);
            break;
        case 2:
            message = QMMessage::initWithPhoto(platform::Image(), data, data, sender, time);
            break;
        default:
            // A kind this app cannot show yet.
            continue;
        }
        // Answers sit on the receiving side with the admin's icon, and the student's entries sit
        // on the sending side with the summary's "Photo".
        message->bubbleMessageType = answer ? QMBubbleMessageTypeReceiving : QMBubbleMessageTypeSending;
        message->avatarUrl = answer ? availableStringValue(m_adminInfo.value(QStringLiteral("icon")))
                                    : availableStringValue(m_studentInfo.value(QStringLiteral("Photo")));
        message->dataInfo = entry;
        // Rows built from server entries take no long touch.
        message->cantLongTouch = true;
        rows.append(message);
    }
    return rows;
}

void KXFeedbackViewController::loadMoreMessagesScrollTotop()
{
    // The older page is asked for without the overlay; the current start index decides which page
    // that is.
    loadOlderPageLater([this] { doApiFeedbackListWithHud(false); });
}

// ---- Sending -------------------------------------------------------------------

void KXFeedbackViewController::didSendText(const QString& text, const QString&, const QDateTime&)
{
    sendEntry(1, text);
}

void KXFeedbackViewController::sendEntry(qint64 cType, const QString& content)
{
    // Ends editing so that the input closes before the overlay goes up.
    view()->endEditing();
    const QVariantMap params{{QStringLiteral("c_type"), cType}, {QStringLiteral("c_data"), content}};
    const platform::ProgressHUDHandle overlay = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<KXFeedbackViewController> self(this);
    KXAPIManager::apiFeedbackNewWithParam(
        params, [self, overlay, cType](const platform::RequestError& error, const QVariant& reply, bool,
                                       const platform::RequestHandle&) {
            overlay.hide();
            if (!self || !self->isOpen() || !usableReply(error, reply))
                return;
            // Only a text entry finishes the input's send step. Both kinds then reload page 1, so
            // the server's copy of the entry is what appears.
            if (cType == 1)
                self->finishSendMessageWithBubbleMessageType(QMBubbleMessageTypeSending);
            self->reloadFirstPage();
        });
}

void KXFeedbackViewController::didSendPhoto(const QImage& photo, const QString&, const QDateTime&)
{
    const platform::ProgressHUDHandle overlay = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<KXFeedbackViewController> self(this);
    // A photo takes three requests in turn: a token with its domain, the upload of the JPEG, and
    // then an entry of type 2 naming the stored file.
    KXAPIManager::apiFeedbackQiniuTokenCompletionHandler(
        [self, overlay, photo](const platform::RequestError& error, const QVariant& reply, bool,
                               const platform::RequestHandle&) {
            overlay.hide();
            if (!self || !self->isOpen() || !usableReply(error, reply))
                return;
            const QVariantMap data = dataOf(reply);
            // Kept on the screen because the upload's completion needs it to build the entry.
            self->m_domain = availableStringValue(data.value(QStringLiteral("domain")));
            // Without a domain no entry could name the picture: nothing goes up.
            if (self->m_domain.isEmpty()) {
                showToastMessag(kUploadFailedMessage);
                return;
            }
            self->uploadPhoto(photo, availableStringValue(data.value(QStringLiteral("uptoken"))));
        });
}

void KXFeedbackViewController::uploadPhoto(const QImage& photo, const QString& token)
{
    const platform::ProgressHUDHandle overlay = MBProgressHUDAdd::showBusyOverlay(view());
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // The photo is encoded in memory as JPEG at quality 50 before it goes up.
    photo.save(&buffer, "JPG", 50);
    platform::UploadManager& uploads = platform::UploadManager::sharedInstance();
    // The endpoint is set on the shared manager before every put, since the manager is shared.
    uploads.setEndpoint(KXAppMainConfigManager::sharedInstance().KX_Upload_Endpoint());
    QPointer<KXFeedbackViewController> self(this);
    uploads.putData(jpeg, QString(), token, this,
                    [self, overlay](const platform::RequestError& error, const QVariantMap& response) {
                        overlay.hide();
                        if (!self || !self->isOpen())
                            return;
                        const QString key = availableStringValue(response.value(QStringLiteral("key")));
                        // Only a stored picture becomes an entry.
                        if (error || key.isEmpty()) {
                            showToastMessag(kUploadFailedMessage);
                            return;
                        }
                        // The entry's c_data joins the domain and the key with a slash; for
                        // example, domain "d" and key "k" give "d/k".
                        self->sendEntry(2, QStringLiteral("%1/%2").arg(self->m_domain, key));
                    });
}

void KXFeedbackViewController::didSendVideoConverPhoto(const QImage& cover, const QString& videoPath,
                                                       const QString& sender, const QDateTime& date)
{
    // Shown here only, until the next first page: nothing reaches the server.
    QMMessagePtr message = QMMessage::initWithVideoConverPhoto(platform::Image(QPixmap::fromImage(cover)), videoPath,
                                                               QString(), sender, date);
    message->bubbleMessageType = QMBubbleMessageTypeSending;
    message->avatar = platform::Image::named(QStringLiteral("avatar"));
    // The same photo the server-built sending rows use, so this row matches them.
    message->avatarUrl = availableStringValue(m_studentInfo.value(QStringLiteral("Photo")));
    addMessage(message);
}

// ---- Viewers -------------------------------------------------------------------

void KXFeedbackViewController::multiMediaMessageDidSelectedOnMessage(const QMMessagePtr& message,
                                                                     const platform::IndexPath&,
                                                                     QMMessageTableViewCell*)
{
    platform::NavigationController* nav = navigationController();
    if (!message || !nav)
        return;
    // A photo opens from its thumbnailUrl, with the input style's photo placeholder (default name
    // "placeholderImage") shown while it loads.
    if (message->messageMediaType == QMMessageMediaTypePhoto) {
        const QString placeholder = QMConfigurationHelper::appearance()
                                        .messageInputViewStyle()
                                        .value(QMInputStylePhotoPlaceholderImage, QStringLiteral("placeholderImage"))
                                        .toString();
        nav->pushViewController(platform::MediaViewerViewController::photo(QUrl(message->thumbnailUrl),
                                                                          platform::Image::named(placeholder)),
                                true);
    } else if (message->messageMediaType == QMMessageMediaTypeVideo) {
        // A video opens its local file path; any other media type opens nothing.
        nav->pushViewController(platform::MediaViewerViewController::video(message->videoPath), true);
    }
}

void KXFeedbackViewController::didDoubleSelectedOnTextMessage(const QMMessagePtr& message,
                                                              const platform::IndexPath&)
{
    platform::NavigationController* nav = navigationController();
    if (!message || !nav)
        return;
    // A double tap on a text row opens that text on its own screen.
    nav->pushViewController(new platform::TextDisplayViewController(message->text), true);
}
