#pragma once

#include "notices/ConversationPaging.h"
#include "notices/QMMessageTableViewController.h"

#include <QVariantMap>

// The feedback conversation "意见反馈": the student's entries on the right
// under the student's name and photo, the service's answers on the left
// under "系统", paged backwards through /feedback/list. Text and photos
// (token, upload, then the entry) are sent with the input bar; after every
// accepted entry the newest page is fetched again, so the screen shows only
// what the server holds.
//
// Made through create<KXFeedbackViewController>() (or by name): creation
// loads the view and asks for page 1 before the opener hands `studentInfo`,
// which is read when the reply's entries become rows.
class KXFeedbackViewController : public QMMessageTableViewController {
    Q_OBJECT
    Q_PROPERTY(QVariantMap studentInfo READ studentInfo WRITE setStudentInfo)
public:
    KXFeedbackViewController();

    QVariantMap studentInfo() const { return m_studentInfo; }
    void setStudentInfo(const QVariantMap& info) { m_studentInfo = info; }
    qint64 pageStartIndex() const { return m_paging.pageStartIndex(); }
    bool hasNextPage() const { return m_paging.hasNextPage(); }
    bool refreshing() const { return m_paging.refreshing(); }
    QVariantMap adminInfo() const { return m_adminInfo; }
    QString domain() const { return m_domain; }

    // Rows of feedback entries, in order; entries of other types give none.
    MessageList dataEntry2MessageEntry(const QVariantList& list) const;

    // The page `pageStartIndex`, with the busy overlay when asked.
    void doApiFeedbackListWithHud(bool hud);
    // Page 1 again, after a page in flight when there is one.
    void reloadFirstPage();

    // Conversation hooks.
    void didSendText(const QString& text, const QString& sender, const QDateTime& date) override;
    void didSendPhoto(const QImage& photo, const QString& sender, const QDateTime& date) override;
    void didSendVideoConverPhoto(const QImage& cover, const QString& videoPath, const QString& sender,
                                 const QDateTime& date) override;
    std::optional<bool> shouldDisplayTimestampForRow(const MessageList& list, int row) const override
    {
        return timeRule(list, row);
    }
    void configureCell(platform::TableViewCell*, const platform::IndexPath&) override {}
    std::optional<bool> shouldPreventScrollToBottomWhileUserScrolling() override { return true; }
    std::optional<bool> shouldLoadMoreMessagesScrollToTop() override { return m_paging.hasNextPage(); }
    void loadMoreMessagesScrollTotop() override;
    void multiMediaMessageDidSelectedOnMessage(const QMMessagePtr& message, const platform::IndexPath& indexPath,
                                               QMMessageTableViewCell* cell) override;
    void didDoubleSelectedOnTextMessage(const QMMessagePtr& message, const platform::IndexPath& indexPath) override;

    static const QString kUploadFailedMessage;

protected:
    void init() override;
    void viewDidLoad() override;

private:
    void sendEntry(qint64 cType, const QString& content);
    void uploadPhoto(const QImage& photo, const QString& token);
    void applyPage(qint64 page, const QVariantMap& data);
    void endPageRequest();
    // Open while on its navigation stack (a viewer pushed over it leaves it
    // open) or on screen: only then do its replies show a toast.
    bool isOpen() const;

    QVariantMap m_studentInfo;
    QVariantMap m_adminInfo;
    QString m_domain;
    ConversationPaging m_paging;
};
