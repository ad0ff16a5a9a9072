#pragma once

#include "notices/ConversationRecord.h"
#include "notices/KXMessageTableViewCell.h"
#include "notices/QMMessageTableViewCell.h"
#include "platform/ui/conversation/MessageTableView.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/kernel/ViewControllerInitialisers.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewDataSource.h"
#include "platform/ui/scrolling/TableViewDelegate.h"

#include <QPointer>
#include <functional>
#include <optional>
#include <utility>

namespace platform {
class LoadMoreHeader;
} // namespace platform

using MessageList = QList<ConversationRecordPtr>;

// Questions the conversation screen asks; an empty answer means the delegate
// does not answer, and the screen does what it does without one.
class QMMessageTableViewControllerDelegate {
public:
    virtual ~QMMessageTableViewControllerDelegate() = default;
    // Asked for the shown list on the main thread and for a prepared list on
    // the list worker, so it must read nothing but `list`.
    virtual std::optional<bool> shouldDisplayTimestampForRow(const MessageList& list, int row) const
    {
        Q_UNUSED(list);
        Q_UNUSED(row);
        return std::nullopt;
    }
    virtual void configureCell(platform::TableViewCell* cell, const platform::IndexPath& indexPath)
    {
        Q_UNUSED(cell);
        Q_UNUSED(indexPath);
    }
    virtual std::optional<bool> shouldPreventScrollToBottomWhileUserScrolling() { return std::nullopt; }
    virtual std::optional<bool> shouldLoadMoreMessagesScrollToTop() { return std::nullopt; }
    virtual void loadMoreMessagesScrollTotop() {}
    virtual std::optional<double> heightForRowAtIndexPathTargetMessage(platform::TableView*, const platform::IndexPath&,
                                                          const ConversationRecordPtr&)
    {
        return std::nullopt;
    }
};

class QMMessageTableViewControllerDataSource {
public:
    virtual ~QMMessageTableViewControllerDataSource() = default;
    virtual ConversationRecordPtr messageForRowAtIndexPath(const platform::IndexPath& indexPath) = 0;
    // None: the screen builds its own row.
    virtual platform::TableViewCell* cellForRowAtIndexPathTargetMessage(platform::TableView*, const platform::IndexPath&,
                                                           const ConversationRecordPtr&)
    {
        return nullptr;
    }
};

// The screen every conversation is shown on. Made through create<T>(), which
// runs the set-up after construction so that set-up steps of subclasses
// (including a header that loads the view) run on a whole object.
class QMMessageTableViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public QMMessageTableViewControllerDelegate,
                                     public QMMessageTableViewControllerDataSource,
                                     public QMMessageTableViewCellDelegate,
                                     public KXMessageTableViewCellDelegate {
    Q_OBJECT
public:
    ~QMMessageTableViewController() override;

    template <class T, class... Args> static T* create(Args&&... args)
    {
        T* screen = new T(std::forward<Args>(args)...);
        static_cast<QMMessageTableViewController*>(screen)->init();
        return screen;
    }
    // A class with initialisers that take arguments answers them through its
    // static createWithInitialiser(name, arguments); any other has only "init".
    template <class T> static void registerForCreationByName(const QString& name)
    {
        if constexpr (requires { T::createWithInitialiser(QString(), QVariantList()); })
            platform::ViewControllerInitialisers::registerClass(name, [](const QString& initialiser,
                                                                    const QVariantList& arguments) {
                return static_cast<platform::ViewController*>(T::createWithInitialiser(initialiser, arguments));
            });
        else
            platform::ViewController::registerClass(name, [] { return create<T>(); });
    }

    static constexpr double kHeaderSwap = 34;
    // Conversations do not rotate.
    static Qt::ScreenOrientations supportedInterfaceOrientations() { return Qt::PortraitOrientation; }

    // The subclasses' time rule: the first row, and a row more than 180 whole
    // seconds after the one before it.
    static bool timeRule(const MessageList& list, int row);

    void setDelegate(QMMessageTableViewControllerDelegate* delegate) { m_delegate = delegate; }
    QMMessageTableViewControllerDelegate* delegate() const { return m_delegate; }
    void setDataSource(QMMessageTableViewControllerDataSource* dataSource) { m_dataSource = dataSource; }

    MessageList& messages() { return m_messages; }
    platform::MessageTableView* messageTableView() const { return m_table; }
    bool loadingMoreMessage() const { return m_loadingMore; }
    void setLoadingMoreMessage(bool loading);
    bool needHasNextPageHeader() const { return m_needHasNextPageHeader; }
    void setNeedHasNextPageHeader(bool need);
    platform::LoadMoreHeader* headerContainerView();
    QWidget* headerClearView();
    bool isUserScrolling() const { return m_isUserScrolling; }

    void addMessage(const ConversationRecordPtr& message);
    // Shows `messages` instead of the current list, scrolled to the bottom
    // without animation, in turn with the other list changes.
    void replaceMessages(const MessageList& messages, std::function<void()> completion = {});
    void insertOldMessages(const MessageList& messages, std::function<void()> completion = {});
    void scrollToBottomAnimated(bool animated);
    void setBackgroundColor(const QColor& color);
    double calculateCellHeightWithMessage(const ConversationRecordPtr& message, const platform::IndexPath& indexPath);
    // The same for a row of any list, without views: safe on the list worker.
    double heightForRecord(const MessageList& list, int row, const QSizeF& screen) const;
    // List changes that are prepared or waiting to be applied.
    bool hasPendingListChanges() const { return m_changeRunning || !m_changes.isEmpty(); }
    // How long the main-thread step of the last insertion of older messages took.
    qint64 lastInsertApplyNanoseconds() const { return m_lastApplyNs; }

    // Table.
    int numberOfSectionsInTableView(platform::TableView*) override { return 1; }
    int numberOfRowsInSection(platform::TableView*, int) override { return int(m_messages.size()); }
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* tableView,
                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView* tableView, const platform::IndexPath& indexPath) override;
    // Asks for older messages when the content leaves the header's rest offset.
    void scrollViewDidScroll(platform::TableView* tableView) override;

    // Own answers.
    ConversationRecordPtr messageForRowAtIndexPath(const platform::IndexPath& indexPath) override;
    std::optional<bool> shouldPreventScrollToBottomWhileUserScrolling() override { return true; }

protected:
    QMMessageTableViewController();
    // Set-up after construction; subclasses run the base first.
    virtual void init();
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    using Change = std::function<void(std::function<void()> done)>;
    void enqueueChange(Change change);
    void runNextChange();
    bool scrollingAllowed();
    bool displaysTimestamp(int row) const;

    QMMessageTableViewControllerDelegate* m_delegate = nullptr;
    QMMessageTableViewControllerDataSource* m_dataSource = nullptr;
    MessageList m_messages;
    QPointer<platform::MessageTableView> m_table;
    QPointer<platform::LoadMoreHeader> m_headerContainer;
    QPointer<QWidget> m_headerClear;
    bool m_loadingMore = false;
    bool m_needHasNextPageHeader = false;
    bool m_isUserScrolling = false;
    QList<Change> m_changes;
    bool m_changeRunning = false;
    qint64 m_lastApplyNs = 0;
};
