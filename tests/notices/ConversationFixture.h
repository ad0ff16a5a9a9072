#pragma once

#include "notices/KXMessage.h"
#include "notices/QMMessage.h"
#include "notices/QMMessageTableViewController.h"
#include "platform/ui/kernel/Window.h"

#include <gtest/gtest.h>
#include <memory>

// Stands in for the notice conversation: the subclasses' time rule, and a
// load-more answer the test chooses (none: the question is not answered).
class TestConversation : public QMMessageTableViewController {
    Q_OBJECT
public:
    std::optional<bool> answerLoadMore = true;
    // Read by the set-up that creation runs.
    static inline bool installHeaderInInit = false;
    static inline bool withInputBar = false;
    QStringList sentTexts;
    void didSendText(const QString& text, const QString&, const QDateTime&) override { sentTexts << text; }
    // The share panel's items chosen, as "title index".
    QStringList sharedItems;
    void didSelecteShareMenuItem(const platform::ShareMenuItem& item, int index) override
    {
        sharedItems << QStringLiteral("%1 %2").arg(item.title).arg(index);
    }
    int loadRequests = 0;
    bool startLoadingOnRequest = true;
    QList<platform::IndexPath> favourites;

    std::optional<bool> shouldDisplayTimestampForRow(const MessageList& list, int row) const override
    {
        return timeRule(list, row);
    }
    std::optional<bool> shouldLoadMoreMessagesScrollToTop() override { return answerLoadMore; }
    void loadMoreMessagesScrollTotop() override
    {
        ++loadRequests;
        if (startLoadingOnRequest)
            setLoadingMoreMessage(true);
    }
    void listCellFavoritesTouchedAtIndexPath(platform::TableViewCell*, const platform::IndexPath& ip) override
    {
        favourites.append(ip);
    }
    // The row events that reached the screen, as "kind row".
    QStringList events;
    void multiMediaMessageDidSelectedOnMessage(const QMMessagePtr&, const platform::IndexPath& ip,
                                               QMMessageTableViewCell*) override
    {
        events << QStringLiteral("media %1").arg(ip.row);
    }
    void didDoubleSelectedOnTextMessage(const QMMessagePtr&, const platform::IndexPath& ip) override
    {
        events << QStringLiteral("double %1").arg(ip.row);
    }
    void didSelectedAvatarOnMessage(const QMMessagePtr&, const platform::IndexPath& ip) override
    {
        events << QStringLiteral("avatar %1").arg(ip.row);
    }
    void didSelectedMessageTextActionBtnOnMessage(const QMMessagePtr&, const platform::IndexPath& ip) override
    {
        events << QStringLiteral("action %1").arg(ip.row);
    }
    void listCellBgBtnTouchedAtIndexPath(KXMessageTableViewCell*, const platform::IndexPath& ip) override
    {
        events << QStringLiteral("card %1").arg(ip.row);
    }

    // Every record kind, oldest first, with neighbours far enough apart to
    // show a time every third row.
    static MessageList everyKind(const QDateTime& start);

protected:
    void init() override
    {
        QMMessageTableViewController::init();
        if (withInputBar) {
            setNeedInputTextView(true);
            setAllowsSendVoice(false);
            setAllowsSendFace(false);
        }
        if (installHeaderInInit)
            setNeedHasNextPageHeader(true);
    }
};

class ConversationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A conversation on screen in a window of the given size.
    TestConversation* open(const QSize& screen = QSize(375, 667), const MessageList& messages = {});
    void waitForListChanges();
    static QDateTime base();
    static MessageList texts(int count, const QDateTime& start, int secondsApart);

    std::unique_ptr<platform::Window> m_window;
    QPointer<TestConversation> m_screen;
};
