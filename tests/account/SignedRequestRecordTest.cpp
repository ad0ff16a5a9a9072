/*
 * Checks that a signed change-password request drops its stored parameters, the new password among
 * them, from its handle's user info once it finishes. It covers three endings: answered at once,
 * answered after the server forces a resend, and cancelled. The fixture logs in the demo student
 * and fixes the network time first, so the call returns a live handle that the test can inspect.
 */
#include "tests/account/AccountFixture.h"

#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "platform/net/RequestHandle.h"

namespace {

// The old password is wrong on purpose, so each answered request ends with an error message rather
// than a changed password.
const QVariantMap kForm{{"oldPassword", "not-mine"}, {"newPassword", "newpass1"}};

bool holdsPassword(const platform::RequestHandle& handle)
{
    return handle.userInfo().toMap().value("param").toMap().value("newPassword") == QVariant("newpass1");
}

} // namespace

class SignedRequestRecordTest : public AccountTest {
public:
    void SetUp() override
    {
        AccountTest::SetUp();
        ASSERT_TRUE(loginDemoStudent());
        // A known server time, so that signed requests go out at once and
        // hand back their handle.
        m_servers.setClockOffsetSeconds(100);
        KXAPIManager::refreshCurrentNetworkTimestampStartImmediately(true);
        // Waits until a network timestamp has been fetched, i.e. is no longer zero, before any
        // signed call is made.
        ASSERT_TRUE(testsupport::waitUntil([] { return GVGlobalConfig::currentWdqNetworkTimestamp() > 0.1; }));
    }
};

// A signed request keeps what it needs to be sent again (its parameters,
// passwords included) only until it is answered or cancelled.
TEST_F(SignedRequestRecordTest, PasswordsLeaveTheRecordWhenTheRequestFinishes)
{
    enum class Ending { Answered, AnsweredAfterResend, Cancelled };
    for (const Ending ending : {Ending::Answered, Ending::AnsweredAfterResend, Ending::Cancelled}) {
        SCOPED_TRACE(int(ending));
        if (ending == Ending::AnsweredAfterResend) {
            standin::ScriptedReply again;
            again.code = 300;
            // The scripted reply code makes the request be sent a second time before its real
            // answer arrives.
            m_servers.scriptNextReplies(kChangePassword, {again});
        }
        bool done = false;
        bool recordInCompletion = true;
        platform::RequestHandle answered;
        QString msg;
        platform::RequestHandle handle = KXAPIManager::apiChangePasswordWithFormEntry(
            kForm, [&](const platform::RequestError&, const QVariant& reply, bool, const platform::RequestHandle& request) {
                // Records whether the handle passed to the completion still carried its parameters
                // at that moment.
                recordInCompletion = request.userInfo().isValid();
                answered = request;
                msg = reply.toMap().value("Msg").toString();
                done = true;
            });
        ASSERT_FALSE(handle.isNull());
        // Before it finishes, the handle must still hold the parameters needed to send it again.
        EXPECT_TRUE(holdsPassword(handle));
        if (ending == Ending::Cancelled)
            handle.cancel();
        ASSERT_TRUE(testsupport::waitUntil([&] { return done; }, 8000));
        EXPECT_FALSE(recordInCompletion);
        EXPECT_FALSE(handle.userInfo().isValid());
        EXPECT_FALSE(answered.userInfo().isValid());
        if (ending == Ending::AnsweredAfterResend) {
            // The resent request answers with a handle of its own, not the one first returned.
            EXPECT_FALSE(answered == handle);
            // The count runs over the loop so far: one request in the Answered pass, plus two here
            // (first send and resend), gives 3.
            EXPECT_EQ(requestsTo(kChangePassword).size(), 3);
        }
        if (ending != Ending::Cancelled) {
            EXPECT_EQ(msg, QStringLiteral("原密码错误"));
        }
    }
}
