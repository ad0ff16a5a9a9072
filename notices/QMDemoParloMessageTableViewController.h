#pragma once

#include "notices/ConversationPaging.h"
#include "notices/QMMessageTableViewController.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

class QMDemoParloMessageTableViewControllerDelegate;

// The notices of one sender as a conversation: text bubbles (some with an
// action button), article cards and withdrawn rows, paged backwards through
// /notice/list with the newest page kept per student and sender. Opened from
// a keyword search it shows the matching notices instead, without paging.
//
// Made through the create... functions (or by name with an initialiser):
// all but createWithFromIdDontHaveUnreadCound load the view, and so run the
// start-up, during creation, before the opener sets a title or a delegate.
class QMDemoParloMessageTableViewController : public QMMessageTableViewController {
    Q_OBJECT
    Q_PROPERTY(QString fromId READ fromId)
public:
    // The notice tab: the view loads when the screen is first shown.
    static QMDemoParloMessageTableViewController* createWithFromIdDontHaveUnreadCound(const QString& fromId,
                                                                                       bool dontHaveUnreadCound);
    static QMDemoParloMessageTableViewController* createWithFromId(const QString& fromId);
    // Search mode.
    static QMDemoParloMessageTableViewController* createWithFromIdMnids(const QString& fromId, const QString& mnids);
    static QMDemoParloMessageTableViewController* createPlain();
    // By name: "init", "initWithFromId:", "initWithFromId:dontHaveUnreadCound:"
    // and "initWithFromId:mnids:"; none for another name or unfit arguments.
    static QMDemoParloMessageTableViewController* createWithInitialiser(const QString& initialiser,
                                                                        const QVariantList& arguments);
    // Through the creation by class name, as the screens that open a
    // conversation make one; none when the name is not registered so.
    static QMDemoParloMessageTableViewController* createByName(const QString& initialiser,
                                                                const QVariantList& arguments);

    QString fromId() const { return m_fromId; }
    QString mnids() const { return m_mnids; }
    bool forSearchResult() const { return m_forSearchResult; }
    bool dontHaveUnreadCound() const { return m_dontHaveUnreadCound; }
    bool cli_cache() const { return m_cliCache; }
    void setCli_cache(bool cliCache) { m_cliCache = cliCache; }
    qint64 pageStartIndex() const { return m_paging.pageStartIndex(); }
    bool hasNextPage() const { return m_paging.hasNextPage(); }
    bool refreshing() const { return m_paging.refreshing(); }
    bool isVisible() const { return m_isVisible; }

    // Not owned: reports stop once the delegate (a screen) is gone.
    void setVcDelegate(QMDemoParloMessageTableViewControllerDelegate* delegate);
    QMDemoParloMessageTableViewControllerDelegate* vcDelegate() const;

    // Rows of notice list items, in order; items of other types give none.
    static MessageList dataEntry2MessageEntry(const QVariantList& list);
    // A notice time: milliseconds since 1970 when above 1.4e11, else seconds.
    static QDateTime noticeTime(const QVariant& createtime);

    // Steps the screen runs, public for the notice tab and tests.
    void refreshDataByLocalDataSource();
    void loadDemoDataSource();
    void doApiGetNoticeListWithHud(bool hud);
    void doApiGetUserNoticeSearchList();

    // Conversation hooks.
    std::optional<bool> shouldLoadMoreMessagesScrollToTop() override { return m_paging.hasNextPage(); }
    void loadMoreMessagesScrollTotop() override;
    std::optional<bool> shouldDisplayTimestampForRow(const MessageList& list, int row) const override
    {
        return timeRule(list, row);
    }
    std::optional<bool> shouldPreventScrollToBottomWhileUserScrolling() override { return true; }
    void listCellBgBtnTouchedAtIndexPath(KXMessageTableViewCell* cell, const platform::IndexPath& indexPath) override;
    void listCellFavoritesTouchedAtIndexPath(platform::TableViewCell* cell,
                                             const platform::IndexPath& indexPath) override;
    void didSelectedMessageTextActionBtnOnMessage(const QMMessagePtr& message,
                                                  const platform::IndexPath& indexPath) override;
    void didDoubleSelectedOnTextMessage(const QMMessagePtr& message, const platform::IndexPath& indexPath) override;

    // Opens a notice's action from `from`: type 2 a web address (http or
    // https only, unchanged) in the bridge web view, type 1 the menu action of
    // that name; any other type nothing. The favourites use it too.
    static void openNoticeAction(const QVariantMap& action, platform::ViewController* from);
    // The article page of a notice list item, titled `title`.
    static platform::ViewController* articlePageForItem(const QVariantMap& item, const QString& title);

    QMDemoParloMessageTableViewController();

protected:
    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    enum class Initialiser { Plain, FromId, FromIdDontHaveUnreadCound, FromIdMnids };
    struct Reply;
    void networkDidReceiveMessage(const QVariantMap& userInfo);
    void applyPage(qint64 page, const QVariantMap& data);
    void endPageRequest();
    QVariantMap dataInfoAt(const platform::IndexPath& indexPath) const;

    Initialiser m_initialiser = Initialiser::Plain;
    QString m_fromId;
    QString m_mnids;
    bool m_forSearchResult = false;
    bool m_dontHaveUnreadCound = false;
    bool m_cliCache = false;
    ConversationPaging m_paging;
    bool m_isVisible = false;
    // Shared with the page requests in flight: a reply that comes after the
    // screen has gone still reaches the delegate set last.
    struct DelegateRef {
        QMDemoParloMessageTableViewControllerDelegate* delegate = nullptr;
        QPointer<QObject> object;
        bool isObject = false;
        QMDemoParloMessageTableViewControllerDelegate* get() const
        {
            return isObject && !object ? nullptr : delegate;
        }
    };
    std::shared_ptr<DelegateRef> m_delegate = std::make_shared<DelegateRef>();
};
