#pragma once

#include "notices/ChatListViewController.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WithStandIns.h"
#include "tests/support/WithWindow.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <ostream>

// A reply of the stand-in with this JSON body as it is.
inline standin::ScriptedReply rawReply(const QJsonObject& body)
{
    standin::ScriptedReply r;
    r.kind = standin::ScriptedReply::Kind::RawBody;
    r.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return r;
}

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

class ChatListCell;

// The notice tab in a window, inside a navigation controller, against the
// stand-in servers on loopback, with the demo student logged in (and
// remembered, as the login screen does). Animations are off.
class NoticeTest : public ::testing::Test, public testsupport::WithStandIns, public testsupport::WithWindow {
public:
    // A notice-group record as the server sends it.
    static QJsonObject group(const QString& fromId, const QString& name, qint64 newestTime, int unread,
                             bool isTop, const QJsonValue& icon = QJsonValue::Null);

protected:
    void SetUp() override;
    void TearDown() override;

    // The demo student, remembered as the login screen does.
    static bool loginDemoStudent();
    // Shows the tab; its view loads, shows the cache and fetches the groups.
    ChatListViewController* openList();
    // Opens the list and waits until the fetched groups are shown.
    ChatListViewController* openListAndWait();

    // The next group fetch answers this list (as the server's "data").
    void scriptGroups(const QJsonArray& groups);

    // A custom message as the push client delivers it, in a poll of its own.
    static QVariantMap pushMessage(const QString& fromId, const QVariant& newestTime, const QString& content);
    static void deliverPoll(const QVariantList& messages);
    static void deliverPush(const QString& fromId, const QVariant& newestTime, const QString& content);
    static void deliverLogoutPush();

    bool waitForRequests(const QString& path, int count);
    // The rows as the student sees them, top to bottom.
    QStringList rowNames() const;
    ChatListCell* cellNamed(const QString& name) const;
    static QString cachePath();
    // The cache is written on a worker thread; waits until it has finished.
    static bool waitForCacheWrites();

    QPointer<ChatListViewController> m_list;
};
