#include "tests/account/AccountFixture.h"

#include "core/KXAPIManager.h"
#include "platform/foundation/Values.h"

#include <QSignalSpy>

namespace {

using Sender = std::function<void(KXAPIManager::Completion)>;

// Sends and waits; the reply's "Msg" (or "transport" on a transport error).
QString msgOf(const Sender& send)
{
    bool done = false;
    QString msg;
    send([&](const platform::RequestError& error, const QVariant& reply, bool, const platform::RequestHandle&) {
        msg = error ? QStringLiteral("transport") : platform::availableStringValue(reply.toMap().value("Msg"));
        done = true;
    });
    testsupport::waitUntil([&] { return done; }, 8000);
    return msg;
}

} // namespace

// Every code request issues a new code for the student and path, heard by
// the console of the demo; a check spends the code, a wrong, replaced, spent
// or other path's code is "验证码错误", and the reset password logs in.
TEST_F(AccountTest, RecoveryCodesAreNewSpentAndPerPath)
{
    const QString demo = standin::StandInServers::demoLoginName();
    QSignalSpy issued(&m_servers, &standin::StandInServers::smsCodeIssued);
    auto sendCode = [&](KXAPIManager::Completion c) { KXAPIManager::apiAjaxSystemForgetPwSendCodeWithAcount(demo, c); };
    auto reset = [&](const QString& code) {
        return msgOf([&](KXAPIManager::Completion c) {
            KXAPIManager::apiAjaxSystemForgetPwCheckCodeWithAcount(demo, code, QStringLiteral("reset-pw"), c);
        });
    };

    EXPECT_EQ(msgOf(sendCode), QStringLiteral("验证码已发送至138****8000"));
    const QString first = m_servers.smsCode(demo, kForgetSendCode);
    ASSERT_EQ(issued.size(), 1);
    EXPECT_EQ(issued[0], (QVariantList{demo, kForgetSendCode, "13800138000", first}));
    QString second;
    do {   // a new code, which may by chance equal the old one
        msgOf(sendCode);
        second = m_servers.smsCode(demo, kForgetSendCode);
    } while (second == first);
    EXPECT_TRUE(m_servers.smsCode(demo, kBindSendCode).isEmpty());
    EXPECT_EQ(m_servers.smsCode(kSecondStudent, kForgetSendCode), "");

    EXPECT_EQ(reset(first), QStringLiteral("验证码错误"));   // replaced
    EXPECT_EQ(reset(QString()), QStringLiteral("验证码错误"));
    EXPECT_TRUE(serverAcceptsLogin(demo, standin::StandInServers::demoPassword()));
    EXPECT_EQ(reset(second), QStringLiteral("密码重置成功"));
    EXPECT_EQ(reset(second), QStringLiteral("验证码错误"));   // spent
    EXPECT_EQ(m_servers.smsCode(demo, kForgetSendCode), "");
    EXPECT_TRUE(serverAcceptsLogin(demo, QStringLiteral("reset-pw")));
    EXPECT_FALSE(serverAcceptsLogin(demo, standin::StandInServers::demoPassword()));

    // No phone, no code.
    EXPECT_EQ(msgOf([&](KXAPIManager::Completion c) {
                  KXAPIManager::apiAjaxSystemForgetPwSendCodeWithAcount(kSecondStudent, c);
              }),
              QStringLiteral("未绑定手机号"));
}

// A number another student holds asks for a confirmation, with no code;
// "ConfirmBind" then sends one. A code checks only for the kind it was sent
// for, and a recovery code never binds.
TEST_F(AccountTest, BindingCodesFollowTheConfirmation)
{
    ASSERT_TRUE(login(kSecondStudent, kSecondPassword));
    auto send = [&](const QString& phone, const QString& type) {
        return msgOf([&](KXAPIManager::Completion c) {
            KXAPIManager::apiAjaxSystemBindTelSendCodeWithBindTelephone(phone, type, c);
        });
    };
    auto check = [&](const QString& code, bool revoke) {
        return msgOf([&](KXAPIManager::Completion c) {
            KXAPIManager::apiAjaxSystemBindTelCheckCodeWithBindCode(code, revoke, c);
        });
    };
    EXPECT_EQ(send("13800138000", "Bind"), QStringLiteral("要求确认"));
    EXPECT_EQ(m_servers.smsCode(kSecondStudent, kBindSendCode), "");
    EXPECT_EQ(send("13800138000", "ConfirmBind"), QStringLiteral("验证码已发送"));
    const QString code = m_servers.smsCode(kSecondStudent, kBindSendCode);
    ASSERT_EQ(code.size(), 6);
    EXPECT_EQ(check(code, true), QStringLiteral("验证码错误"));   // sent for binding, not revoking
    EXPECT_EQ(check(code, false), QStringLiteral("绑定成功"));
    EXPECT_EQ(check(code, false), QStringLiteral("验证码错误"));

    // The number moved: its former holder has none to revoke.
    ASSERT_TRUE(loginDemoStudent());
    EXPECT_EQ(send(QString(), "Revoke"), QStringLiteral("手机号码格式不正确"));
}
