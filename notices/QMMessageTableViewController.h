#pragma once

#include "notices/ConversationRecord.h"
#include "notices/KXMessageTableViewCell.h"
#include "notices/QMMessageTableViewCell.h"
#include "platform/ui/conversation/MessageInputView.h"
#include "platform/ui/conversation/MessageTableView.h"
#include "platform/ui/conversation/ShareMenuView.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/kernel/ViewControllerInitialisers.h"
#include "platform/ui/scrolling/TableView.h"
#include "platform/ui/scrolling/TableViewDataSource.h"
#include "platform/ui/scrolling/TableViewDelegate.h"

#include <QDateTime>
#include <QImage>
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
    // What the input bar sends, with the screen's `messageSender` and the
    // time of sending; nothing is sent where these are not answered.
    virtual void didSendText(const QString& /*text*/, const QString& /*sender*/, const QDateTime& /*date*/) {}
    virtual void didSendPhoto(const QImage& /*photo*/, const QString& /*sender*/, const QDateTime& /*date*/) {}
    virtual void didSendVideoConverPhoto(const QImage& /*cover*/, const QString& /*videoPath*/,
                                         const QString& /*sender*/, const QDateTime& /*date*/)
    {
    }
    // No screen offers voice, emoticons or places; the hooks stay for one that does.
    virtual void didSendVoice(const QString& /*voicePath*/, const QString& /*voiceDuration*/,
                              const QString& /*sender*/, const QDateTime& /*date*/)
    {
    }
    virtual void didSendEmotion(const QString& /*emotionPath*/, const QString& /*sender*/, const QDateTime& /*date*/)
    {
    }
    virtual void didSendGeoLocationsPhoto(const QImage& /*photo*/, const QStringList& /*geolocations*/,
                                          const QPointF& /*location*/, const QString& /*sender*/,
                                          const QDateTime& /*date*/)
    {
    }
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
                                     public KXMessageTableViewCellDelegate,
                                     public platform::MessageInputViewDelegate,
                                     public platform::ShareMenuViewDelegate,
                                     public platform::EmotionManagerViewDataSource {
    Q_OBJECT
public:
    // What occupies the area below the input bar.
    enum QMInputViewType : quint64 {
        QMInputViewTypeNormal = 0,
        QMInputViewTypeText = 1,
        QMInputViewTypeEmotion = 2,
        QMInputViewTypeShareMenu = 3
    };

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
    // The pull of the paged conversations: unless older messages are loading
    // already, the loading state starts and `fetch` runs 2.0 s later (not at
    // all once the screen is gone).
    void loadOlderPageLater(std::function<void()> fetch);
    bool needHasNextPageHeader() const { return m_needHasNextPageHeader; }
    void setNeedHasNextPageHeader(bool need);
    platform::LoadMoreHeader* headerContainerView();
    QWidget* headerClearView();
    bool isUserScrolling() const { return m_isUserScrolling; }
    // Older messages load when the header shows more than at its rest at the
    // end of a pull or of a key press towards the top.
    void loadOlderWhereHeaderShows();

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

    // Input bar and panels. The switches are set before the view is made.
    bool needInputTextView() const { return m_needInputTextView; }
    void setNeedInputTextView(bool on) { m_needInputTextView = on; }
    bool allowsSendVoice() const { return m_allowsSendVoice; }
    void setAllowsSendVoice(bool on) { m_allowsSendVoice = on; }
    bool allowsSendMultiMedia() const { return m_allowsSendMultiMedia; }
    void setAllowsSendMultiMedia(bool on) { m_allowsSendMultiMedia = on; }
    bool allowsSendFace() const { return m_allowsSendFace; }
    void setAllowsSendFace(bool on) { m_allowsSendFace = on; }
    bool allowsPanToDismissKeyboard() const { return m_allowsPanToDismissKeyboard; }
    void setAllowsPanToDismissKeyboard(bool on) { m_allowsPanToDismissKeyboard = on; }
    qint64 inputViewStyle() const { return m_inputViewStyle; }
    void setInputViewStyle(qint64 style) { m_inputViewStyle = style; }
    QList<platform::ShareMenuItem> shareMenuItems() const { return m_shareMenuItems; }
    void setShareMenuItems(const QList<platform::ShareMenuItem>& items) { m_shareMenuItems = items; }
    QString messageSender() const { return m_messageSender; }
    void setMessageSender(const QString& sender) { m_messageSender = sender; }

    platform::MessageInputView* messageInputView() const { return m_inputView; }
    quint64 textViewInputViewType() const { return m_inputViewType; }
    double keyboardViewHeight() const { return m_keyboardViewHeight; }
    double previousTextViewContentHeight() const { return m_previousTextViewContentHeight; }
    // Made on first access, and brought to the front by every access.
    platform::ShareMenuView* shareMenuView();
    platform::EmotionManagerView* emotionManagerView();

    // Send steps: the delegate's hooks with `messageSender` and now.
    void didSendMessageWithPhoto(const QImage& photo);
    void didSendMessageWithVideoConverPhoto(const QImage& cover, const QString& videoPath);
    // The photo picker's answer: a picture, or its result information (a
    // movie goes on with its path and a cover made from it).
    void didPickPhoto(const QImage& picture);
    void didPickMediaWithInfo(bool isMovie, const QString& mediaPath, const QImage& originalImage);
    // After a send by the subclass: 0 (sending) empties the bar.
    void finishSendMessageWithBubbleMessageType(int bubbleMessageType);
    void layoutOtherMenuViewHiden(bool hide);
    // The bar follows the text's height, up to the bar's maximum.
    void layoutAndAnimateMessageInputTextView();

    // Input-bar callbacks.
    void inputTextViewWillBeginEditing(platform::MessageInputTextView* textView) override;
    void inputTextViewDidBeginEditing(platform::MessageInputTextView* textView) override;
    void didSendTextAction(const QString& text) override;
    void didSelectedMultipleMediaAction() override;
    void didSelecteShareMenuItem(const platform::ShareMenuItem& item, int index) override;

    // Own answers.
    ConversationRecordPtr messageForRowAtIndexPath(const platform::IndexPath& indexPath) override;
    std::optional<bool> shouldPreventScrollToBottomWhileUserScrolling() override { return true; }

protected:
    QMMessageTableViewController();
    // Set-up after construction; subclasses run the base first.
    virtual void init();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // A new photo picker on this screen for a source (0 the library, 1 the camera).
    virtual void showPhotoPicker(int source);

private:
    static bool keyOnRow(platform::TableViewCell* cell, QKeyEvent* event);
    void setUpInputBar();
    void setTableBottomInset(double bottom);
    void placeInputBar();
    void moveInputBarBottom(double bottom, double seconds);
    void resizeInputBar(double height, double seconds, std::function<void()> done);
    void keyboardWillChange(const QRectF& endFrame, double duration, bool showing);
    void keyboardDidChange(bool shown);
    double topLayoutGuideLength() const { return 0; }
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

    bool m_needInputTextView = false;
    bool m_allowsSendVoice = true;
    bool m_allowsSendMultiMedia = true;
    bool m_allowsSendFace = true;
    bool m_allowsPanToDismissKeyboard = false;
    qint64 m_inputViewStyle = 0;
    QList<platform::ShareMenuItem> m_shareMenuItems;
    QString m_messageSender;
    QPointer<platform::MessageInputView> m_inputView;
    quint64 m_inputViewType = QMInputViewTypeNormal;
    double m_keyboardViewHeight = 216;
    double m_previousTextViewContentHeight = 0;
    QPointer<platform::ShareMenuView> m_shareMenuView;
    QPointer<platform::EmotionManagerView> m_emotionManagerView;
    QMetaObject::Connection m_contentSizeObservation;
    // Where the bar is going and where it is shown now.
    double m_barBottom = 0;
    double m_barHeight = 0;
    double m_shownBarBottom = 0;
    double m_shownBarHeight = 0;
    // A newer move of the same edge takes over from an older one still running.
    quint64 m_bottomMove = 0;
    quint64 m_heightMove = 0;
};
