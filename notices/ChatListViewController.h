#pragma once

#include "notices/NoticeGroupList.h"
#include "notices/QMDemoParloMessageTableViewControllerDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/scrolling/TableViewDataSource.h"
#include "platform/ui/scrolling/TableViewDelegate.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <deque>
#include <memory>

namespace platform {
class Button;
class RefreshHeader;
class TableView;
class TableViewCell;
}

// The notice tab: one row per sender of notices, from the cached "chatlist"
// first and then the server's "/notice/group". It follows push messages while
// the app runs, takes read counts back from the conversations it opens, puts
// the unread sum on the tab item, the application icon and the push service's
// badge, pins and unpins groups by a swipe, opens the search, and runs the
// kick-out check (signs the student out when the account has logged in on
// another device). The list itself lives in NoticeGroupList; this screen
// shows it and talks to the servers.
class ChatListViewController : public platform::ViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public QMDemoParloMessageTableViewControllerDelegate {
    Q_OBJECT
public:
    explicit ChatListViewController(QObject* parent = nullptr);
    ~ChatListViewController() override;

    // The groups shown; the search reads this very object.
    std::shared_ptr<NoticeGroupList> dataSource() const { return m_dataSource; }
    QMutex& dataSourceLock() const { return m_dataSource->lock(); }

    platform::TableView* tableView();
    QWidget* headerView();
    platform::Button* searchBtn();
    platform::RefreshHeader* slimeView();

    void refreshDataByLocalDataSource();
    void refreshDataSource();
    void doApiGetNoticeGroup();
    void doApiSetNoticeGroup2topWithFromId(const QVariant& fromId, bool isTop);
    void dataSourceAddMessage(const QVariantMap& message);
    int findTopItemIndexInDataSource() const;
    void refreshUnReadCoundAtFromId(const QString& fromId, qint64 readCound);
    qint64 calculateUnreadCount() const;
    void refreshTabBarItemBadgeValue();
    void doAjaxSystemJudgeConnNeedAlert(bool needAlert);
    void searchBtnTouch();
    platform::TableViewCell* chatListTableViewCellForRowAtIndexPath(platform::TableView* tableView,
                                                                    const platform::IndexPath& indexPath);
    void chatListTableViewDidSelectRowAtIndexPath(platform::TableView* tableView,
                                                  const platform::IndexPath& indexPath);
    void deleteCellAtIndexIndexPath(const platform::IndexPath& indexPath);
    void networkDidReceiveMessage(const platform::Notification& notification);
    // The messages of one poll of the push client, in order.
    void networkDidReceiveMessages(const QVariantList& messages);
    void appDidBecomeActiveNotif();
    void observeAllNotifications();
    void unObserveAllNotifications();

    // A conversation's read count.
    void viewController(platform::ViewController* viewController, const QString& fromId,
                        qint64 readCound) override;

    // Table.
    int numberOfRowsInSection(platform::TableView* tableView, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;
    platform::TableViewRowAction swipeActionForRowAtIndexPath(platform::TableView* tableView,
                                                              const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::TableView* tableView) override;
    void scrollViewDidEndDragging(platform::TableView* tableView, bool willDecelerate) override;

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    // After a change of the list: the table, the badges and the cache.
    void showChangedList();
    void saveChatListCache();
    // Logs out on the kick-out check's verdict; touches no screen.
    static void logOutKickedOut(bool needAlert);

    // A poll's messages on their way into the list, and what they changed.
    struct PendingPoll {
        QVariantList messages;
        int next = 0;
        bool changed = false;
        bool unknownSender = false;
        bool notices = false;
        bool logout = false;
    };
    void applyPendingMessages();

    std::shared_ptr<NoticeGroupList> m_dataSource;
    std::deque<PendingPoll> m_pendingPolls;
    QString m_userId;   // the student whose list this is (`notice_uid`)
    QPointer<platform::TableView> m_tableView;
    QPointer<QWidget> m_headerView;
    QPointer<platform::Button> m_searchBtn;
    QPointer<platform::RefreshHeader> m_slimeView;
};
