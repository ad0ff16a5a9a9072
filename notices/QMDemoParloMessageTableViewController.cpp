// The notice conversation of one sender: paging, the first-page cache, read
// counts, article, favourite and action handling.
#include "notices/QMDemoParloMessageTableViewController.h"

#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/KXDataCacheManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UserInfoManager.h"
#include "core/ZiZavidadureAppConfigManager.h"
#include "notices/KXMessage.h"
#include "notices/NoticeTexts.h"
#include "notices/NoticeTimeText.h"
#include "notices/QMDemoParloMessageTableViewControllerDelegate.h"
#include "notices/QMMessage.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/Values.h"
#include "platform/ui/conversation/TextDisplayViewController.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/ViewControllerInitialisers.h"
#include "platform/ui/kernel/WebViewLoader.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"

#include <QTimer>

using platform::availableStringValue;
using platform::boolValue;
using platform::integerValue;

namespace {

// The signed-in user's notice uid, or a null string when no user is held. Replies compare it with
// the value taken when their request left, so results meant for a student who has since changed
// are dropped.
QString currentNoticeUid()
{
    const auto user = UserInfoManager::sharedInstance().user();
    return user ? user->notice_uid : QString();
}

// The map stored under key. A missing key, or a value that is not a map, gives an empty map, so
// chained lookups such as notice then mulit_text still give a map.
QVariantMap mapAt(const QVariantMap& map, const char* key)
{
    return map.value(QString::fromLatin1(key)).toMap();
}

} // namespace

QMDemoParloMessageTableViewController::QMDemoParloMessageTableViewController() = default;

// Each create function sets the fields before init(), because init, and the start-up it may run,
// read m_initialiser, m_fromId and the mode flags.
QMDemoParloMessageTableViewController* QMDemoParloMessageTableViewController::createWithFromIdDontHaveUnreadCound(
    const QString& fromId, bool dontHaveUnreadCound)
{
    auto* screen = new QMDemoParloMessageTableViewController;
    screen->m_initialiser = Initialiser::FromIdDontHaveUnreadCound;
    screen->m_fromId = fromId;
    screen->m_dontHaveUnreadCound = dontHaveUnreadCound;
    screen->init();
    return screen;
}

QMDemoParloMessageTableViewController* QMDemoParloMessageTableViewController::createWithFromId(const QString& fromId)
{
    auto* screen = new QMDemoParloMessageTableViewController;
    screen->m_initialiser = Initialiser::FromId;
    screen->m_fromId = fromId;
    screen->init();
    return screen;
}

// Search mode is set before init, so that a viewDidLoad run during creation sends the search
// request instead of subscribing and paging.
QMDemoParloMessageTableViewController* QMDemoParloMessageTableViewController::createWithFromIdMnids(
    const QString& fromId, const QString& mnids)
{
    auto* screen = new QMDemoParloMessageTableViewController;
    screen->m_initialiser = Initialiser::FromIdMnids;
    screen->m_fromId = fromId;
    screen->m_mnids = mnids;
    screen->m_forSearchResult = true;
    screen->init();
    return screen;
}

QMDemoParloMessageTableViewController* QMDemoParloMessageTableViewController::createPlain()
{
    return QMMessageTableViewController::create<QMDemoParloMessageTableViewController>();
}

// Names must match exactly and the argument count must fit. Only the first argument is
// type-checked: a string, a byte array or anything convertible to a 64-bit integer. The second is
// read leniently through boolValue or availableStringValue. For example, ("initWithFromId:", [])
// gives null because the count is wrong.
QMDemoParloMessageTableViewController* QMDemoParloMessageTableViewController::createWithInitialiser(
    const QString& initialiser, const QVariantList& arguments)
{
    const auto isText = [](const QVariant& v) {
        return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray || v.canConvert<qint64>();
    };
    if (initialiser == QLatin1String("init") && arguments.isEmpty())
        return createPlain();
    if (initialiser == QLatin1String("initWithFromId:") && arguments.size() == 1 && isText(arguments[0]))
        return createWithFromId(availableStringValue(arguments[0]));
    if (initialiser == QLatin1String("initWithFromId:dontHaveUnreadCound:") && arguments.size() == 2
        && isText(arguments[0]))
        return createWithFromIdDontHaveUnreadCound(availableStringValue(arguments[0]), boolValue(arguments[1]));
    if (initialiser == QLatin1String("initWithFromId:mnids:") && arguments.size() == 2 && isText(arguments[0]))
        return createWithFromIdMnids(availableStringValue(arguments[0]), availableStringValue(arguments[1]));
    return nullptr;
}

// If the screen made for this name is not of this class, it is deleted and null is returned, so
// callers get this type or nothing.
QMDemoParloMessageTableViewController* QMDemoParloMessageTableViewController::createByName(
    const QString& initialiser, const QVariantList& arguments)
{
    platform::ViewController* screen = platform::ViewControllerInitialisers::createByName(
        QStringLiteral("QMDemoParloMessageTableViewController"), initialiser, arguments);
    auto* chat = qobject_cast<QMDemoParloMessageTableViewController*>(screen);
    if (!chat)
        delete screen;
    return chat;
}

void QMDemoParloMessageTableViewController::init()
{
    QMMessageTableViewController::init();
    // Installing the blank header needs the view: it loads here, and the
    // start-up runs before the opener has set anything.
    if (m_initialiser != Initialiser::FromIdDontHaveUnreadCound)
        setNeedHasNextPageHeader(false);
}

// Writes into the shared DelegateRef, so page requests already in flight report to the new
// delegate. A QObject delegate is watched through a QPointer, and get() yields null once it is
// destroyed. A delegate that is not a QObject is returned as set.
void QMDemoParloMessageTableViewController::setVcDelegate(QMDemoParloMessageTableViewControllerDelegate* delegate)
{
    m_delegate->delegate = delegate;
    m_delegate->object = dynamic_cast<QObject*>(delegate);
    m_delegate->isObject = !m_delegate->object.isNull();
}

QMDemoParloMessageTableViewControllerDelegate* QMDemoParloMessageTableViewController::vcDelegate() const
{
    return m_delegate->get();
}

// ---- Start-up and appearance ------------------------------------------------------

void QMDemoParloMessageTableViewController::viewDidLoad()
{
    // Three start-up paths. Search mode sends only the search request, with no new-message
    // observer and no cache. With cli_cache set, page 1 reloads at once and the cache is not
    // shown. Otherwise the cached first page is shown and then, in most cases, reloaded.
    QMMessageTableViewController::viewDidLoad();
    // Screens pushed from here get a back item with an empty title.
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    setBackgroundColor(GVGlobalConfig::colorWithHexString(QStringLiteral("#f6f5fa")));
    if (m_forSearchResult) {
        doApiGetUserNoticeSearchList();
        return;
    }
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kChatViewNetworkDidReceiveMessageNotification,
        [this](const platform::Notification& n) { networkDidReceiveMessage(n.userInfo); });
    if (m_cliCache) {
        loadDemoDataSource();
        return;
    }
    refreshDataByLocalDataSource();
    const QVariantMap cache = KXDataCacheManager::dataCacheObjectWithCurrentUserChatVeiwFromId(m_fromId).toMap();
    // With a non-empty cached list and dontHaveUnreadCound set, page 1 is not asked for again and
    // the page start index goes to 2. An empty or missing list, or the flag unset, reloads page 1.
    if (!cache.value(QStringLiteral("list")).toList().isEmpty() && m_dontHaveUnreadCound)
        m_paging.setPageStartIndex(2);
    else
        loadDemoDataSource();
}

void QMDemoParloMessageTableViewController::viewWillAppear(bool animated)
{
    QMMessageTableViewController::viewWillAppear(animated);
    // m_isVisible gates networkDidReceiveMessage, so new-message notifications reload only while
    // the screen is shown.
    m_isVisible = true;
}

void QMDemoParloMessageTableViewController::viewWillDisappear(bool animated)
{
    QMMessageTableViewController::viewWillDisappear(animated);
    m_isVisible = false;
}

// ---- Pages ---------------------------------------------------------------------

void QMDemoParloMessageTableViewController::refreshDataByLocalDataSource()
{
    // The cache is kept per current user and sender. The next-page header follows pageMayHaveMore
    // even when the cache has no list, which is why it is set before the early return.
    const QVariant cached = KXDataCacheManager::dataCacheObjectWithCurrentUserChatVeiwFromId(m_fromId);
    const QVariantMap cache = cached.toMap();
    m_paging.setHasNextPage(ConversationPaging::pageMayHaveMore(cache));
    setNeedHasNextPageHeader(m_paging.hasNextPage());
    if (!cache.contains(QStringLiteral("list")))
        return;
    const MessageList rows = dataEntry2MessageEntry(cache.value(QStringLiteral("list")).toList());
    QPointer<QMDemoParloMessageTableViewController> self(this);
    // The rows are replaced on the next event-loop turn. The QPointer makes the queued call do
    // nothing if the screen is destroyed meanwhile.
    QTimer::singleShot(0, this, [self, rows] {
        if (self)
            self->replaceMessages(rows);
    });
}

void QMDemoParloMessageTableViewController::loadDemoDataSource()
{
    // A reload while a page is in flight waits for that page's reply, so
    // that the two replies never take each other's page number.
    if (m_paging.reloadFirstPage())
        doApiGetNoticeListWithHud(true);
}

// Asks ConversationPaging for the page number to fetch; without one, no request is sent. The
// handler captures copies of the page, sender, user uid, a QPointer and the shared delegate
// reference. So after the screen is gone it still caches page 1 and reports the read count, and it
// touches the screen only while the QPointer is live.
void QMDemoParloMessageTableViewController::doApiGetNoticeListWithHud(bool hud)
{
    const std::optional<qint64> asked = m_paging.begin();
    if (!asked)
        return;
    platform::ProgressHUDHandle overlay;
    if (hud && navigationController())
        overlay = MBProgressHUDAdd::showBusyOverlay(navigationController()->view());
    const qint64 page = *asked;
    const QString fromId = m_fromId;
    const QString askedFor = currentNoticeUid();
    QPointer<QMDemoParloMessageTableViewController> self(this);
    const std::shared_ptr<DelegateRef> delegateRef = m_delegate;
    KXAPIManager::apiGetNoticeListWithFromId(
        fromId, page,
        [=](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
            // Hidden first, on every path, including a reply that is dropped.
            overlay.hide();
            // A reply for a student who has left since belongs to nobody here.
            if (askedFor != currentNoticeUid()) {
                // Even a dropped reply ends the paging request, so a reload waiting on it can
                // still start.
                if (self)
                    self->endPageRequest();
                return;
            }
            const QVariantMap envelope = reply.toMap();
            if (error) {
                showToastMessag(kNetworkUnavailableMessage);
            } else if (boolValue(envelope.value(QStringLiteral("success")))) {
                const QVariantMap data = envelope.value(QStringLiteral("data")).toMap();
                // The cache holds only first pages, whether or not the screen is
                // still open.
                if (page == 1)
                    KXDataCacheManager::saveCurrentUserChatViewCacheObjectWithData(data, fromId);
                if (self)
                    self->applyPage(page, data);
                // The delegate hears even when the screen is gone, and is then given a null view
                // controller.
                if (QMDemoParloMessageTableViewControllerDelegate* delegate = delegateRef->get())
                    delegate->viewController(self.data(), fromId,
                                             integerValue(data.value(QStringLiteral("read_count"))));
            } else {
                showToastMessag(availableStringValue(envelope.value(QStringLiteral("error"))));
            }
            if (self) {
                // On success the loading state is cleared by applyPage's completion once the rows
                // are in, not here.
                if (error || !boolValue(envelope.value(QStringLiteral("success"))))
                    self->setLoadingMoreMessage(false);
                // Ended last, after applyPage has updated the paging, so a reload queued during
                // this request runs after this page's update.
                self->endPageRequest();
            }
        });
}

// A true result from end() stands for a reload asked for while this request was in flight; it is
// started now.
void QMDemoParloMessageTableViewController::endPageRequest()
{
    if (m_paging.end())
        loadDemoDataSource();
}

// Paging and the next-page header change at once, and the rows a turn later. Page 1 replaces all
// rows, while any later page (for example page 3) is inserted above as older rows. Either way the
// loading state is cleared once the table has taken them.
void QMDemoParloMessageTableViewController::applyPage(qint64 page, const QVariantMap& data)
{
    const QVariantList list = data.value(QStringLiteral("list")).toList();
    // An empty page ends paging even when the reply names no page size:
    // otherwise every pull would ask for another empty page.
    m_paging.applied(page, data);
    setNeedHasNextPageHeader(m_paging.hasNextPage());
    const MessageList rows = dataEntry2MessageEntry(list);
    QPointer<QMDemoParloMessageTableViewController> self(this);
    // After the current event, so that the read count is reported first.
    QTimer::singleShot(0, this, [self, page, rows] {
        if (!self)
            return;
        auto done = [self] {
            if (self)
                self->setLoadingMoreMessage(false);
        };
        if (page == 1)
            self->replaceMessages(rows, done);
        else
            self->insertOldMessages(rows, done);
    });
}

// Search results come in one reply, with no paging and no cache, and the overlay sits on this
// screen's own view. Error toasts show even if the screen is gone or the user has changed, but
// results are used only when both still hold.
void QMDemoParloMessageTableViewController::doApiGetUserNoticeSearchList()
{
    const platform::ProgressHUDHandle overlay = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<QMDemoParloMessageTableViewController> self(this);
    const QString askedFor = currentNoticeUid();
    KXAPIManager::apiUserNoticeSearchListWithFromId(
        m_fromId, m_mnids,
        [self, overlay, askedFor](const platform::RequestError& error, const QVariant& reply, bool,
                                  const platform::RequestHandle&) {
            overlay.hide();
            const QVariantMap envelope = reply.toMap();
            if (error) {
                showToastMessag(kNetworkUnavailableMessage);
                return;
            }
            if (!boolValue(envelope.value(QStringLiteral("success")))) {
                showToastMessag(availableStringValue(envelope.value(QStringLiteral("error"))));
                return;
            }
            if (!self || askedFor != currentNoticeUid())
                return;
            const QVariantMap data = envelope.value(QStringLiteral("data")).toMap();
            const MessageList rows = dataEntry2MessageEntry(data.value(QStringLiteral("list")).toList());
            // The rows appear on the next turn, while the delegate is told the read count at once,
            // before the rows appear.
            QTimer::singleShot(0, self.data(), [self, rows] {
                if (self)
                    self->replaceMessages(rows);
            });
            if (QMDemoParloMessageTableViewControllerDelegate* delegate = self->vcDelegate())
                delegate->viewController(self.data(), self->m_fromId,
                                         integerValue(data.value(QStringLiteral("read_count"))));
        });
}

// hud is false, so pulling for older notices never covers the screen with the busy overlay.
void QMDemoParloMessageTableViewController::loadMoreMessagesScrollTotop()
{
    // A request still in flight ends the loading state with its reply.
    loadOlderPageLater([this] { doApiGetNoticeListWithHud(false); });
}

void QMDemoParloMessageTableViewController::networkDidReceiveMessage(const QVariantMap& userInfo)
{
    // Only a push for this sender while the screen is shown reloads page 1. loadDemoDataSource
    // defers the reload if a page is already in flight.
    const QString sender = availableStringValue(mapAt(userInfo, "extras").value(QStringLiteral("from_id")));
    if (m_isVisible && sender == m_fromId)
        loadDemoDataSource();
}

// ---- Rows ----------------------------------------------------------------------

QDateTime QMDemoParloMessageTableViewController::noticeTime(const QVariant& createtime)
{
    // integerValue turns the raw createtime into a number before NoticeTimeText applies its
    // seconds-or-milliseconds rule.
    return NoticeTimeText::dateForNoticeTime(integerValue(createtime));
}

// Each item gives at most one row, in list order. A withdrawn notice (state 1) gives a withdrawn
// row carrying only its time. Type 1 gives a text bubble, or an action bubble when mulit_text has
// an action. Type 2 gives an article card. Other types are skipped. Text and article rows keep the
// whole item in dataInfo.
MessageList QMDemoParloMessageTableViewController::dataEntry2MessageEntry(const QVariantList& list)
{
    MessageList rows;
    for (const QVariant& entry : list) {
        const QVariantMap item = entry.toMap();
        const QDateTime time = noticeTime(item.value(QStringLiteral("createtime")));
        const QVariantMap notice = mapAt(item, "notice");
        const QVariantMap text = mapAt(notice, "mulit_text");
        // State is checked before type, so state 1 with type 2 gives a withdrawn row, not an
        // article card.
        if (integerValue(notice.value(QStringLiteral("state"))) == 1) {
            rows.append(std::make_shared<KXWithdrawMessage>(time));
            continue;
        }
        const qint64 type = integerValue(notice.value(QStringLiteral("type")));
        if (type == 1) {
            const QVariantMap from = mapAt(notice, "from_info");
            const QString sender = availableStringValue(from.value(QStringLiteral("name")));
            const QString body = availableStringValue(text.value(QStringLiteral("text")));
            QMMessagePtr message;
            // The button title is the action's label. The action map itself is kept for
            // openNoticeAction.
            if (GVGlobalConfig::dicHaveValueForKey(text, QStringLiteral("action"))) {
                const QVariantMap action = mapAt(text, "action");
                message = QMMessage::initWithText(body, sender, action,
                                                  availableStringValue(action.value(QStringLiteral("label"))), time);
            } else {
                message = QMMessage::initWithText(body, sender, time);
            }
            // An icon address wins; without one, the avatar is an image drawn from the sender's
            // name.
            const QString icon = availableStringValue(from.value(QStringLiteral("icon")));
            if (!icon.isEmpty())
                message->avatarUrl = icon;
            else
                message->avatar = GVGlobalConfig::colorImageForFirstLetterWithString(sender);
            // Notices always show as received bubbles.
            message->bubbleMessageType = QMBubbleMessageTypeReceiving;
            message->dataInfo = item;
            rows.append(message);
        } else if (type == 2) {
            auto article = std::make_shared<KXMessage>(
                availableStringValue(text.value(QStringLiteral("title"))),
                availableStringValue(text.value(QStringLiteral("msg_text"))),
                availableStringValue(text.value(QStringLiteral("msg_img"))), time);
            article->dataInfo = item;
            rows.append(article);
        }
    }
    return rows;
}

// A row out of range, or a row that is neither an article card nor a text message (such as a
// withdrawn one), gives an empty map.
QVariantMap QMDemoParloMessageTableViewController::dataInfoAt(const platform::IndexPath& indexPath) const
{
    const auto& list = const_cast<QMDemoParloMessageTableViewController*>(this)->messages();
    if (indexPath.row < 0 || indexPath.row >= list.size())
        return {};
    const ConversationRecordPtr& record = list.at(indexPath.row);
    if (auto* article = dynamic_cast<const KXMessage*>(record.get()))
        return article->dataInfo;
    if (auto* message = dynamic_cast<const QMMessage*>(record.get()))
        return message->dataInfo;
    return {};
}

// ---- Row events ----------------------------------------------------------------

platform::ViewController* QMDemoParloMessageTableViewController::articlePageForItem(const QVariantMap& item,
                                                                                   const QString& title)
{
    // The article identifier goes unconverted into the address. The result is null when the web
    // screen cannot be made; otherwise the page gets localTitle and the whole item as newsItem.
    const QVariant iden = mapAt(mapAt(item, "notice"), "mulit_text").value(QStringLiteral("article_iden"));
    const QString address = KXAPIManager::apiGetUrlStringForNoticeArtucleWithArticleIden(iden);
    platform::ViewController* page =
        platform::WebViewLoader::createScreen(QStringLiteral("NewsDetailWebViewController"), QUrl(address));
    if (!page)
        return nullptr;
    page->setProperty("localTitle", title);
    page->setProperty("newsItem", item);
    return page;
}

// Only article cards open. Text rows, withdrawn rows, or a screen outside a navigation stack do
// nothing. The article page takes this screen's title.
void QMDemoParloMessageTableViewController::listCellBgBtnTouchedAtIndexPath(KXMessageTableViewCell*,
                                                                           const platform::IndexPath& indexPath)
{
    const MessageList& list = messages();
    if (indexPath.row < 0 || indexPath.row >= list.size())
        return;
    const auto* article = dynamic_cast<const KXMessage*>(list.at(indexPath.row).get());
    platform::NavigationController* nav = navigationController();
    if (!article || !nav)
        return;
    if (platform::ViewController* page = articlePageForItem(article->dataInfo, title()))
        nav->pushViewController(page, true);
}

// The item is added to the favourites only when it is not already there. The success message shows
// either way, so two taps report success twice but store the item once.
void QMDemoParloMessageTableViewController::listCellFavoritesTouchedAtIndexPath(platform::TableViewCell*,
                                                                               const platform::IndexPath& indexPath)
{
    const QVariantMap item = dataInfoAt(indexPath);
    if (item.isEmpty())
        return;
    const QVariantList entries = KXDataCacheManager::collectEntrys();
    if (!KXDataCacheManager::collectEntryHavedNewsItem(entries, item))
        KXDataCacheManager::saveCollectEntrys(KXDataCacheManager::collectEntryAddNewsItem(entries, item));
    showSuccess(QStringLiteral("收藏成功"));
}

// from may be null. Then type 2 does nothing for lack of a navigation controller, while type 1
// still runs with a null screen.
void QMDemoParloMessageTableViewController::openNoticeAction(const QVariantMap& action, platform::ViewController* from)
{
    platform::NavigationController* nav = from ? from->navigationController() : nullptr;
    const QString value = availableStringValue(action.value(QStringLiteral("value")));
    switch (integerValue(action.value(QStringLiteral("type")))) {
    case 2:
        // Server data: only web addresses open, as they are; the web view's
        // own gate keeps the bridge off foreign pages.
        if (!nav || !GVGlobalConfig::isOpenableWebUrl(value))
            return;
        if (platform::ViewController* web = platform::WebViewLoader::createScreen(
                QStringLiteral("KXWebJsbridgeQzWebViewController"), QUrl(value)))
            nav->pushViewController(web, true);
        return;
    case 1:
        ZiZavidadureAppConfigManager::sharedInstance().gotoActionForActionName(value, from);
        return;
    default:
        return;
    }
}

void QMDemoParloMessageTableViewController::didSelectedMessageTextActionBtnOnMessage(const QMMessagePtr& message,
                                                                                    const platform::IndexPath&)
{
    // The message's stored action map decides what opens, through openNoticeAction.
    if (message)
        openNoticeAction(message->actionInfo, this);
}

void QMDemoParloMessageTableViewController::didDoubleSelectedOnTextMessage(const QMMessagePtr& message,
                                                                          const platform::IndexPath&)
{
    // A double tap shows the full text on its own screen; outside a navigation stack nothing
    // happens.
    if (message && navigationController())
        navigationController()->pushViewController(new platform::TextDisplayViewController(message->text), true);
}
