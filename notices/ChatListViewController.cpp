/*
 * Runs the notice tab's list of groups. At load it shows the cached list, then asks the server for
 * the list, replaces it with each successful reply and saves the result through
 * ChatListCacheWriter. Push messages are queued per poll and fed into the shared NoticeGroupList
 * in time-limited slices, and a sender the list does not know triggers a fresh request. Server
 * replies are dropped when the screen is gone or their student is no longer logged in. The screen
 * also pins and unpins groups by swipe, checks on becoming active whether another login has pushed
 * this one out, and opens search and conversations with itself as their delegate.
 */
#include "notices/ChatListViewController.h"

#include "core/AppDelegate.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/KXDataCacheManager.h"
#include "core/MBProgressHUDAdd.h"
#include "core/UserInfoManager.h"
#include "notices/ChatListCacheWriter.h"
#include "notices/ChatListCell.h"
#include "notices/KXSearchViewController.h"
#include "notices/NoticeTexts.h"
#include "notices/QMDemoParloMessageTableViewController.h"
#include "platform/foundation/Values.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/services/PushClient.h"
#include "platform/services/SystemSound.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageLoader.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Application.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/kernel/SystemColors.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/scrolling/RefreshHeader.h"
#include "platform/ui/scrolling/TableView.h"

#include <QElapsedTimer>
#include <QUrl>
#include <climits>

using platform::availableStringValue;
using platform::boolValue;

namespace {

// Height of the table header that holds the 30-high search button, which leaves 8 above and below
// it.
constexpr double kHeaderHeight = 46;

// The sender's name from the group's from_info map, used as the title of the conversation screen.
QString senderName(const QVariantMap& group)
{
    return availableStringValue(group.value(QStringLiteral("from_info")).toMap().value(QStringLiteral("name")));
}

// A reply that comes after its student has logged out belongs to a session
// that is over (the forced logout of the reply hook may already have run),
// also when another student has logged in since.
QString currentStudent()
{
    return UserInfoManager::sharedInstance().currentUserId();
}

bool stillLoggedIn(const QString& requester)
{
    // True only while `requester` is still the logged-in student; each reply handler below checks
    // it before touching the screen.
    return UserInfoManager::sharedInstance().isCurrentUser(requester);
}

} // namespace

// The list is held through a shared pointer because the search screen is handed the same
// NoticeGroupList.
ChatListViewController::ChatListViewController(QObject* parent)
    : platform::ViewController(parent), m_dataSource(std::make_shared<NoticeGroupList>())
{
}

ChatListViewController::~ChatListViewController()
{
    // Drops the notification observers and the didBecomeActive connection, so neither reaches a
    // destroyed screen.
    unObserveAllNotifications();
}

// ---- Views -------------------------------------------------------------------

platform::TableView* ChatListViewController::tableView()
{
    if (!m_tableView) {
        // Built lazily inside view(); the screen is both its data source and delegate, and all
        // rows share one fixed height.
        auto* table = new platform::TableView(platform::TableViewStyle::Plain, view());
        table->setObjectName(QStringLiteral("chatListTableView"));
        table->setFrame(view()->bounds());
        table->setBackgroundColor(platform::SystemColors::groupTableViewBackgroundColor());
        table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
        table->setShowsVerticalScrollIndicator(false);
        table->setRowHeight(ChatListCell::kRowHeight);
        table->registerClass<ChatListCell>(ChatListCell::kReuseIdentifier);
        // An empty footer: nothing is drawn below the last row.
        auto* footer = new QWidget;
        footer->resize(0, 0);
        table->setTableFooterView(footer);
        table->setDataSource(this);
        table->setDelegate(this);
        table->show();
        m_tableView = table;
    }
    return m_tableView;
}

QWidget* ChatListViewController::headerView()
{
    if (!m_headerView) {
        auto* header = new platform::View;
        header->setObjectName(QStringLiteral("chatListHeaderView"));
        header->setBackgroundColor(Qt::transparent);
        // The header takes the view's width when it is made; the search button inside it is placed
        // again at each layout.
        header->resize(qRound(view()->bounds().width()), int(kHeaderHeight));
        m_headerView = header;
        searchBtn()->setParent(header);
        searchBtn()->show();
    }
    return m_headerView;
}

platform::Button* ChatListViewController::searchBtn()
{
    if (!m_searchBtn) {
        auto* button = new platform::Button(platform::Button::System);
        button->setObjectName(QStringLiteral("searchBtn"));
        button->setTitle(QStringLiteral(" 搜索"));
        // As the tint of a system button, it also dims the title while pressed.
        button->setTitleColor(platform::SystemColors::lightGrayColor());
        button->setTitleFont(platform::Font::systemFont(15));
        button->setBackgroundColor(Qt::white);
        button->setImage(platform::Image::named(QStringLiteral("sousuo")));
        platform::Layer::setCornerRadius(button, 6);
        platform::Layer::setMasksToBounds(button, true);
        QPointer<ChatListViewController> self(this);
        // The QPointer lets a tap that comes after the screen is destroyed do nothing.
        button->addTarget([self] {
            if (self)
                self->searchBtnTouch();
        });
        m_searchBtn = button;
    }
    return m_searchBtn;
}

platform::RefreshHeader* ChatListViewController::slimeView()
{
    if (!m_slimeView) {
        // The refresh header hangs on the table; the table's scroll callbacks at the end of this
        // file are forwarded to it.
        auto* header = new platform::RefreshHeader(tableView());
        header->setBodyColor(Qt::gray);
        header->setSkinColor(Qt::gray);
        header->setLineWidth(1);
        header->setBackgroundColor(platform::SystemColors::groupTableViewBackgroundColor());
        header->setUpInset(0);
        header->setMissWhenGoingBack(true);
        QPointer<ChatListViewController> self(this);
        header->setStartRefreshHandler([self] {
            if (!self)
                return;
            // The spinner goes at once; the reply updates the list when it comes.
            self->slimeView()->endRefresh();
            self->refreshDataSource();
        });
        m_slimeView = header;
    }
    return m_slimeView;
}

void ChatListViewController::viewDidLoad()
{
    // The cached list is shown before the request is sent, so the table has rows while the server
    // reply is on its way; observers start last.
    view()->setBackgroundColor(platform::SystemColors::groupTableViewBackgroundColor());
    tableView()->setTableHeaderView(headerView());
    slimeView();
    refreshDataByLocalDataSource();
    refreshDataSource();
    observeAllNotifications();
}

void ChatListViewController::viewWillLayoutSubviews()
{
    const QRectF bounds = view()->bounds();
    // The table gives its header the table's width.
    tableView()->setFrame(bounds);
    // The button is the view's width less 20, centred: a 375-wide view gives x 10, y 8, width 355.
    const double w = bounds.width() - 20;
    searchBtn()->setFrame(QRectF((bounds.width() - w) / 2, (kHeaderHeight - 30) / 2, w, 30));
}

// ---- The list ----------------------------------------------------------------

void ChatListViewController::refreshDataByLocalDataSource()
{
    // The student whose list this screen shows; list replies asked for by any other student are
    // dropped.
    m_userId = currentStudent();
    const QVariant cached = KXDataCacheManager::dataCacheWithCurrentUserChatList();
    // No file, or one that does not read back as a list: nothing to show yet.
    if (cached.typeId() != QMetaType::QVariantList)
        return;
    // A cached list replaces the shown one without being saved back, since it came from the cache.
    m_dataSource->replaceAll(cached.toList());
    tableView()->reloadData();
    refreshTabBarItemBadgeValue();
}

void ChatListViewController::refreshDataSource()
{
    doApiGetNoticeGroup();
}

void ChatListViewController::doApiGetNoticeGroup()
{
    QPointer<ChatListViewController> weak(this);
    // Captured when the request is sent, so the reply can be matched against the session that
    // asked for it.
    const QString requester = currentStudent();
    KXAPIManager::apiGetNoticeGroupCompletionHandler(
        [weak, requester](const platform::RequestError& error, const QVariant& reply, bool,
                          const platform::RequestHandle&) {
            // Three checks: the screen still exists, the requester is still logged in, and the
            // requester is the student this screen shows.
            if (!weak || !stillLoggedIn(requester) || requester != weak->m_userId)
                return;
            if (error) {
                showToastMessag(kNetworkUnavailableMessage);
                return;
            }
            const QVariantMap envelope = reply.toMap();
            if (boolValue(envelope.value(QStringLiteral("success")))) {
                const QVariant data = envelope.value(QStringLiteral("data"));
                if (data.typeId() != QMetaType::QVariantList) {
                    // A reply without its list is as good as none: the list and
                    // the cache stay as they are.
                    showToastMessag(kNetworkUnavailableMessage);
                    return;
                }
                // A successful reply replaces the whole list, then the table, badges and cache
                // follow.
                weak->m_dataSource->replaceAll(data.toList());
                weak->showChangedList();
                return;
            }
            // A reply for which checkIfsignErrorLogoutWithResult returns true shows no toast; any
            // other failure shows the server's error text.
            if (!KXAPIManager::checkIfsignErrorLogoutWithResult(reply))
                showToastMessag(availableStringValue(envelope.value(QStringLiteral("error"))));
        });
}

void ChatListViewController::showChangedList()
{
    // Table first, then badges, then the cache write, so each change the screen shows is also
    // saved.
    tableView()->reloadData();
    refreshTabBarItemBadgeValue();
    saveChatListCache();
}

void ChatListViewController::saveChatListCache()
{
    // Also an empty list: a successful empty reply is the list, and the
    // senders it no longer names must not come back from the cache at the
    // next start.
    // The list is its student's; a screen left over from a session that is
    // over writes nothing.
    if (stillLoggedIn(m_userId))
        ChatListCacheWriter::save(m_userId, m_dataSource->records());
}

void ChatListViewController::dataSourceAddMessage(const QVariantMap& message)
{
    // A message from a sender the list lacks refetches the whole list instead of showing a partial
    // change.
    switch (m_dataSource->applyMessage(message)) {
    case NoticeGroupList::Change::UnknownSender:
        doApiGetNoticeGroup();
        return;
    case NoticeGroupList::Change::Unchanged:
        return;
    case NoticeGroupList::Change::Changed:
        showChangedList();
        return;
    }
}

int ChatListViewController::findTopItemIndexInDataSource() const
{
    return m_dataSource->findTopItemIndex();
}

void ChatListViewController::refreshUnReadCoundAtFromId(const QString& fromId, qint64 readCound)
{
    // An unknown sender refetches; otherwise the list is shown and saved, also when the count
    // changed nothing.
    if (m_dataSource->applyReadCount(fromId, readCound) == NoticeGroupList::Change::UnknownSender) {
        doApiGetNoticeGroup();
        return;
    }
    showChangedList();
}

void ChatListViewController::viewController(platform::ViewController*, const QString& fromId, qint64 readCound)
{
    // The conversation screen reports how many notices of a sender were read through this delegate
    // call.
    refreshUnReadCoundAtFromId(fromId, readCound);
}

qint64 ChatListViewController::calculateUnreadCount() const
{
    return m_dataSource->calculateUnreadCount();
}

void ChatListViewController::refreshTabBarItemBadgeValue()
{
    const qint64 unread = calculateUnreadCount();
    // The tab badge is empty for zero or fewer unread notices.
    tabBarItem()->setBadgeValue(unread > 0 ? QString::number(unread) : QString());
    // The push and icon badges take an int, so the count is clamped: -3 becomes 0, and
    // 3,000,000,000 becomes 2147483647.
    const int badge = int(qBound<qint64>(0, unread, qint64(INT_MAX)));
    platform::PushClient::sharedInstance().setBadge(badge);
    platform::LocalNotificationCenter::sharedInstance().setApplicationIconBadgeNumber(badge);
}

// ---- Pinning -------------------------------------------------------------------

void ChatListViewController::deleteCellAtIndexIndexPath(const platform::IndexPath& indexPath)
{
    const QVariantMap group = m_dataSource->recordAt(indexPath.row);
    // An empty record stops here; otherwise the pin is toggled, so a pinned group is asked to
    // unpin and an unpinned one to pin.
    if (group.isEmpty())
        return;
    doApiSetNoticeGroup2topWithFromId(group.value(QStringLiteral("from_id")), !NoticeGroupList::isTopOf(group));
}

void ChatListViewController::doApiSetNoticeGroup2topWithFromId(const QVariant& fromId, bool isTop)
{
    const platform::ProgressHUDHandle busy = MBProgressHUDAdd::showBusyOverlay(view());
    QPointer<ChatListViewController> weak(this);
    const QString requester = currentStudent();
    KXAPIManager::apiSetNoticeGroup2topWithFromId(
        fromId, isTop,
        [weak, busy, requester](const platform::RequestError& error, const QVariant& reply, bool,
                                const platform::RequestHandle&) {
            // The overlay is hidden before any check, so it goes even when the reply is dropped.
            busy.hide();
            if (!weak || !stillLoggedIn(requester))
                return;
            if (error) {
                showToastMessag(kNetworkUnavailableMessage);
                return;
            }
            const QVariantMap envelope = reply.toMap();
            if (boolValue(envelope.value(QStringLiteral("success"))))
                weak->doApiGetNoticeGroup();   // brings the new order and pin state
            else
                showToastMessag(availableStringValue(envelope.value(QStringLiteral("error"))));
        });
}

// ---- Kick-out check -----------------------------------------------------------

void ChatListViewController::doAjaxSystemJudgeConnNeedAlert(bool needAlert)
{
    const QString loginName = UserInfoManager::getCurrentLoginedUserTelephone();
    // Without a login telephone there is no session to check.
    if (loginName.isEmpty())
        return;
    QPointer<ChatListViewController> weak(this);
    const QString requester = currentStudent();
    KXAPIManager::apiAjaxSystemJudgeConnWithLoginName(
        loginName,
        [weak, needAlert, requester](const platform::RequestError& error, const QVariant& reply, bool,
                                     const platform::RequestHandle&) {
            // Network errors are ignored here: no toast and no logout.
            if (!weak || !stillLoggedIn(requester) || error)
                return;
            const QVariantMap envelope = reply.toMap();
            // The server answers "success" while this device holds the newest login.
            if (!boolValue(envelope.value(QStringLiteral("Success")))
                || availableStringValue(envelope.value(QStringLiteral("Msg"))) == QLatin1String("success"))
                return;
            logOutKickedOut(needAlert);
        });
}

void ChatListViewController::logOutKickedOut(bool needAlert)
{
    // Clears the push tags and alias and the stored user before the login state change is posted.
    platform::PushClient::sharedInstance().setTagsAlias({}, QString());
    UserInfoManager::sharedInstance().setUserWithInfo(QVariant());
    // The root becomes the login screen; this screen goes with the old one.
    platform::NotificationCenter::defaultCenter().postNotificationName(kLoginStateChange, false);
    if (needAlert)
        platform::AlertView::showWithTitle(kKickedOutAlertTitle, QString(), QStringLiteral("确定"), {});
}

// ---- Notifications ---------------------------------------------------------------

void ChatListViewController::observeAllNotifications()
{
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::PushClient::NetworkDidReceiveMessageNotification,
        [this](const platform::Notification& n) { networkDidReceiveMessage(n); });
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::PushClient::NetworkDidReceiveMessagesNotification,
        [this](const platform::Notification& n) {
            networkDidReceiveMessages(n.userInfo.value(QStringLiteral("messages")).toList());
        });
    connect(platform::Application::sharedApplication(), &platform::Application::didBecomeActive, this,
            &ChatListViewController::appDidBecomeActiveNotif, Qt::UniqueConnection);
}

void ChatListViewController::unObserveAllNotifications()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    disconnect(platform::Application::sharedApplication(), &platform::Application::didBecomeActive, this,
               &ChatListViewController::appDidBecomeActiveNotif);
}

void ChatListViewController::networkDidReceiveMessage(const platform::Notification& notification)
{
    networkDidReceiveMessages({notification.userInfo});
}

void ChatListViewController::networkDidReceiveMessages(const QVariantList& messages)
{
    // An empty poll is ignored, so it never blocks the queue.
    if (messages.isEmpty())
        return;
    m_pendingPolls.push_back(PendingPoll{messages});
    // Only the first poll in the queue starts the work; later polls wait and are continued when
    // the one before them finishes.
    if (m_pendingPolls.size() == 1)
        applyPendingMessages();
}

void ChatListViewController::applyPendingMessages()
{
    // A poll may carry many thousand messages: they go into the list a slice
    // at a time, with the event loop running between slices, and the table,
    // badges, cache and sound follow once the whole poll is in.
    constexpr int kSliceMessages = 500;
    // A slice ends after 500 messages or 8 ms, whichever comes first; a poll of 1,200 messages
    // takes at least three slices.
    constexpr qint64 kSliceNanoseconds = 8'000'000;
    if (m_pendingPolls.empty())
        return;
    PendingPoll& poll = m_pendingPolls.front();
    QElapsedTimer slice;
    slice.start();
    const int end = std::min<int>(int(poll.messages.size()), poll.next + kSliceMessages);
    while (poll.next < end && slice.nsecsElapsed() < kSliceNanoseconds) {
        const QVariantMap message = poll.messages.at(poll.next++).toMap();
        // A logout message is not a notice: it only marks the poll for a kick-out check and is not
        // reposted.
        if (availableStringValue(message.value(QStringLiteral("content"))) == kPushContentLogout) {
            poll.logout = true;
            continue;
        }
        poll.notices = true;
        switch (m_dataSource->applyMessage(message)) {
        case NoticeGroupList::Change::UnknownSender:
            poll.unknownSender = true;
            break;
        case NoticeGroupList::Change::Unchanged:
            break;
        case NoticeGroupList::Change::Changed:
            poll.changed = true;
            break;
        }
        // Each notice is reposted, with the message as user info, for any open conversation to
        // pick up.
        platform::NotificationCenter::defaultCenter().postNotificationName(
            kChatViewNetworkDidReceiveMessageNotification, QVariant(), message);
    }
    QPointer<ChatListViewController> self(this);
    // Queued rather than called, so the event loop runs between slices; a screen destroyed
    // meanwhile makes the queued call do nothing.
    const auto continueLater = [self] {
        QMetaObject::invokeMethod(
            self, [self] {
                if (self)
                    self->applyPendingMessages();
            },
            Qt::QueuedConnection);
    };
    if (poll.next < poll.messages.size()) {
        continueLater();
        return;
    }
    // Copied before pop_front, which destroys the element that `poll` refers to.
    const PendingPoll done = poll;
    m_pendingPolls.pop_front();
    // Each follow-up runs once per poll, however many messages asked for it: one reload, one
    // refetch, one sound, one kick-out check.
    if (done.changed)
        showChangedList();
    if (done.unknownSender)
        doApiGetNoticeGroup();
    if (done.notices)
        platform::AudioServicesPlaySystemSound(kNewNoticeSoundId);
    if (done.logout)
        doAjaxSystemJudgeConnNeedAlert(true);
    // A later poll that queued up meanwhile is started in a following event-loop turn, not in this
    // one.
    if (self && !m_pendingPolls.empty())
        continueLater();
}

void ChatListViewController::appDidBecomeActiveNotif()
{
    // Becoming active refetches the list and checks for a kick-out without an alert.
    doApiGetNoticeGroup();
    doAjaxSystemJudgeConnNeedAlert(false);
}

// ---- Search and conversations ----------------------------------------------------

void ChatListViewController::searchBtnTouch()
{
    platform::ViewController* search = platform::ViewController::createByName(QStringLiteral("KXSearchViewController"));
    if (!search)
        return;
    // The search screen gets the same NoticeGroupList, so it searches the list as it is now, and
    // reports reads back through this screen.
    if (auto* searchScreen = qobject_cast<KXSearchViewController*>(search)) {
        searchScreen->setLocalDataSource(m_dataSource);
        searchScreen->setVcDelegate(this);
    }
    // Presented without animation inside its own navigation controller.
    presentViewController(new platform::NavigationController(search), false);
}

void ChatListViewController::chatListTableViewDidSelectRowAtIndexPath(platform::TableView* tableView,
                                                                      const platform::IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap group = m_dataSource->recordAt(indexPath.row);
    platform::NavigationController* nav = navigationController();
    // An empty record, or a screen outside a navigation controller, opens nothing.
    if (group.isEmpty() || !nav)
        return;
    // The second argument is true when the group has no unread notices.
    auto* chat = QMDemoParloMessageTableViewController::createWithFromIdDontHaveUnreadCound(
        NoticeGroupList::senderIdOf(group), NoticeGroupList::unreadCountOf(group) <= 0);
    chat->setTitle(senderName(group));
    chat->setVcDelegate(this);
    chat->setCli_cache(boolValue(group.value(QStringLiteral("cli_cache"))));
    nav->pushViewController(chat, true);
}

platform::TableViewCell* ChatListViewController::chatListTableViewCellForRowAtIndexPath(
    platform::TableView* tableView, const platform::IndexPath& indexPath)
{
    // The static cast relies on the table having registered ChatListCell for this identifier.
    auto* cell = static_cast<ChatListCell*>(tableView->dequeueReusableCell(ChatListCell::kReuseIdentifier, indexPath));
    const QVariantMap group = m_dataSource->recordAt(indexPath.row);
    cell->setGroup(group);
    const QString name = cell->name();
    const QString icon = availableStringValue(
        group.value(QStringLiteral("from_info")).toMap().value(QStringLiteral("icon")));
    platform::ImageLoader* loader = platform::ImageLoader::shared();
    // With an icon URL the tag is hidden and the picture loads into the button; without one, any
    // load still running for this reused button is cancelled so a late picture cannot replace the
    // letter tile.
    if (!icon.isEmpty()) {
        cell->tagLabel()->hide();
        loader->setBackgroundImageWithURL(cell->avatarButton(), QUrl(icon), platform::Button::Normal);
    } else {
        cell->tagLabel()->show();
        loader->cancelLoadFor(cell->avatarButton());
        cell->avatarButton()->setBackgroundImage(GVGlobalConfig::colorImageForFirstLetterWithString(name));
    }
    return cell;
}

// ---- Table callbacks (no lock: they run on the main thread between changes) -------

int ChatListViewController::numberOfRowsInSection(platform::TableView*, int)
{
    // One row per group in the shared list.
    return m_dataSource->count();
}

platform::TableViewCell* ChatListViewController::cellForRowAtIndexPath(platform::TableView* tableView,
                                                                       const platform::IndexPath& indexPath)
{
    return chatListTableViewCellForRowAtIndexPath(tableView, indexPath);
}

double ChatListViewController::heightForRowAtIndexPath(platform::TableView* tableView,
                                                       const platform::IndexPath& indexPath)
{
    return ChatListCell::tableViewHeightForRowAtIndexPath(tableView, indexPath);
}

void ChatListViewController::didSelectRowAtIndexPath(platform::TableView* tableView,
                                                     const platform::IndexPath& indexPath)
{
    chatListTableViewDidSelectRowAtIndexPath(tableView, indexPath);
}

platform::TableViewRowAction ChatListViewController::swipeActionForRowAtIndexPath(platform::TableView*,
                                                                                  const platform::IndexPath& indexPath)
{
    // The action's title and colour follow the row's pin state at the time of the swipe.
    const bool isTop = NoticeGroupList::isTopOf(m_dataSource->recordAt(indexPath.row));
    QPointer<ChatListViewController> self(this);
    return platform::TableViewRowAction{
        isTop ? QStringLiteral("取消置顶") : QStringLiteral("置顶"),
        isTop ? platform::SystemColors::lightGrayColor() : GVGlobalConfig::colorWithHexString(QStringLiteral("#ffb459")),
        [self](const platform::IndexPath& at) {
            // The QPointer lets an action that runs after the screen is destroyed do nothing.
            if (self)
                self->deleteCellAtIndexIndexPath(at);
        }};
}

void ChatListViewController::scrollViewDidScroll(platform::TableView*)
{
    // Forwarded only once the refresh header exists; viewDidLoad makes it.
    if (m_slimeView)
        m_slimeView->scrollViewDidScroll();
}

void ChatListViewController::scrollViewDidEndDragging(platform::TableView*, bool)
{
    if (m_slimeView)
        m_slimeView->scrollViewDidEndDragging();
}
