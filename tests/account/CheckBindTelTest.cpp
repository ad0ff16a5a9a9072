/*
 * Checks which CheckBindTel replies make CheckBindTel::checkBindTel() post kBindPhoneNumber, and
 * with what object, using scripted replies whose exact JSON types the test controls. Each case is
 * followed by a second check answered with a known sentinel, so the moment the first reply has
 * been judged can be seen.
 */
#include "tests/account/AccountFixture.h"

#include "core/AppDelegate.h"
#include "core/CheckBindTel.h"
#include "platform/foundation/NotificationCenter.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Sent as status 200 with this body as it is, so null, a number or a missing member reach the app
// unchanged.
standin::ScriptedReply body(const QJsonObject& reply)
{
    standin::ScriptedReply scripted;
    scripted.kind = standin::ScriptedReply::Kind::RawBody;
    scripted.body = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    return scripted;
}

} // namespace

// Only "Success" true with "Msg" "false" asks for a number, with
// "ReturnObj" as text; everything else is silent, toasts included.
TEST_F(AccountTest, BoundPhoneCheckPostsOnlyForMsgFalse)
{
    ASSERT_TRUE(loginDemoStudent());
    standin::ScriptedReply transport;
    transport.kind = standin::ScriptedReply::Kind::HttpStatus;
    transport.code = 500;
    // object is the expected notification text: null or a missing member become "", the number 139
    // becomes "139".
    const struct {
        const char* name;
        standin::ScriptedReply reply;
        bool posts;
        QString object;
    } cases[] = {
        {"bound", body({{"Success", true}, {"Msg", "true"}, {"ReturnObj", "13800138000"}}), false, {}},
        {"refused", body({{"Success", false}, {"Msg", "false"}, {"ReturnObj", "1"}}), false, {}},
        {"other text", body({{"Success", true}, {"Msg", "FALSE"}}), false, {}},
        {"transport", transport, false, {}},
        {"not bound", body({{"Success", true}, {"Msg", "false"}, {"ReturnObj", "13900139002"}}), true, "13900139002"},
        {"not bound, null", body({{"Success", true}, {"Msg", "false"}, {"ReturnObj", QJsonValue::Null}}), true, ""},
        {"not bound, number", body({{"Success", true}, {"Msg", "false"}, {"ReturnObj", 139}}), true, "139"},
        {"not bound, missing", body({{"Success", true}, {"Msg", "false"}}), true, ""},
    };
    QObject owner;
    QList<QVariant> posted;
    platform::NotificationCenter::defaultCenter().addObserver(
        &owner, kBindPhoneNumber, [&](const platform::Notification& n) { posted << n.object; });
    // Always posts "sentinel", marking that a later check has been answered.
    const auto sentinel = body({{"Success", true}, {"Msg", "false"}, {"ReturnObj", "sentinel"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        const int before = int(requestsTo(kCheckBindTel).size());
        // The next two requests to the path take these replies in order: the case, then the
        // sentinel.
        m_servers.scriptNextReplies(kCheckBindTel, {c.reply, sentinel});
        CheckBindTel::checkBindTel();
        // Waits for the first request before sending the second, so each check meets its own
        // reply.
        ASSERT_TRUE(testsupport::waitUntil([&] { return requestsTo(kCheckBindTel).size() == before + 1; }));
        // A second check, answered after the first: once it has posted, the first is judged.
        CheckBindTel::checkBindTel();
        ASSERT_TRUE(testsupport::waitUntil([&] { return posted.contains(QVariant("sentinel")); }));
        // A posting case yields its object then "sentinel"; a silent case yields only "sentinel".
        const QList<QVariant> expected = c.posts ? QList<QVariant>{c.object, "sentinel"} : QList<QVariant>{"sentinel"};
        EXPECT_EQ(posted, expected);
        // No toast in any case, including HTTP 500 and "Success" false.
        EXPECT_TRUE(toastTexts().isEmpty());
    }
    // The stand-in's own answer for a student without a phone: the number
    // of the personal information, to prefill.
    ASSERT_TRUE(login(kSecondStudent, kSecondPassword));
    posted.clear();
    CheckBindTel::checkBindTel();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !posted.isEmpty(); }));
    EXPECT_EQ(posted, QList<QVariant>{"13900139002"});
}
