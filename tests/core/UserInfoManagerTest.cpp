#include "core/UserInfoManager.h"

#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using platform::CredentialStore;
using platform::UserDefaults;

namespace {

QVariantMap loginReply()
{
    return {{"uid", 12345}, {"token", "campus-token-secret"}, {"notice_mid", QVariant::fromValue(nullptr)},
            {"notice_token", "notice-token-secret"}, {"notice_uid", "NU42"}, {"extra", "kept"}};
}

// As after a restart: defaults and the manager are read again from disk; the
// tokens come from the manager's memory of what it stored.
UserInfoManager& restart()
{
    UserDefaults::standardUserDefaults().reload();
    UserInfoManager::resetSharedInstanceForTesting();
    return UserInfoManager::sharedInstance();
}

// As after a restart of the process: once the store has answered every job,
// the tokens are read back from the store itself, as main() does at start.
UserInfoManager& restartReadingTheStore()
{
    bool settled = false;
    CredentialStore::afterPendingJobs([&] { settled = true; });
    EXPECT_TRUE(testsupport::waitUntil([&] { return settled; }, 30000));
    bool loaded = false;
    UserInfoManager::loadStoredSecrets([&] { loaded = true; });
    EXPECT_TRUE(testsupport::waitUntil([&] { return loaded; }, 30000));
    return restart();
}

std::optional<QString> storedSecret(const QString& key)
{
    std::optional<std::optional<QString>> answer;
    CredentialStore::readSecret(key, [&](const std::optional<QString>& secret) { answer = secret; });
    EXPECT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }, 30000));
    return answer.value_or(std::nullopt);
}

// The app's clock moves on in one-second steps; the event loop runs between
// them so store jobs start and answer as they would.
void runClockFor(double seconds)
{
    for (double t = 0; t < seconds; t += 1.0) {
        QCoreApplication::processEvents();
        platform::Clock::advance(1000);
    }
    QCoreApplication::processEvents();
}

QByteArray defaultsFileBytes()
{
    QFile f(UserDefaults::standardUserDefaults().filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(UserInfo, FieldsAreTextAndUidDecides)
{
    const auto user = UserInfo::userInfoWithDictionary(loginReply());
    ASSERT_TRUE(user);
    EXPECT_EQ(user->uid, "12345");
    EXPECT_EQ(user->notice_mid, "");
    EXPECT_EQ(user->notice_uid, "NU42");
    EXPECT_FALSE(UserInfo::userInfoWithDictionary(QVariantMap{{"uid", ""}, {"token", "t"}}));
    EXPECT_FALSE(UserInfo::userInfoWithDictionary(QVariant()));
    EXPECT_FALSE(UserInfo::userInfoWithDictionary(QVariantList{}));
}

TEST(UserInfoManager, LoginSurvivesRestartWithTokensOutOfTheDefaultsFile)
{
    UserInfoManager::sharedInstance().setUserWithInfo(loginReply());
    EXPECT_TRUE(UserInfoManager::sharedInstance().isUserLoginning());

    const QByteArray onDisk = defaultsFileBytes();
    ASSERT_FALSE(onDisk.isEmpty());
    EXPECT_FALSE(onDisk.contains("campus-token-secret"));
    EXPECT_FALSE(onDisk.contains("notice-token-secret"));
    EXPECT_TRUE(onDisk.contains("kept")); // keys beyond the record stay

    UserInfoManager& again = restartReadingTheStore();
    if (!CredentialStore::isPersistent()) {
        // scripts/test runs a keyring and asks for it; elsewhere a login lasts for the run only.
        if (qEnvironmentVariableIsSet("CAMPUS_REQUIRE_KEYRING"))
            FAIL() << "the credential store did not answer";
        GTEST_SKIP() << "no credential store on this machine";
    }
    ASSERT_TRUE(again.isUserLoginning());
    EXPECT_EQ(again.user()->uid, "12345");
    EXPECT_EQ(again.user()->token, "campus-token-secret");
    EXPECT_EQ(again.user()->notice_token, "notice-token-secret");
}

TEST(UserInfoManager, LogoutClearsRecordAndSecretsButKeepsTheAccountName)
{
    UserInfoManager::sharedInstance().setUserWithInfo(loginReply());
    UserInfoManager::setCurrentLoginedUserTelephone("20260001");
    UserInfoManager::sharedInstance().setUserWithInfo(QVariant());

    EXPECT_FALSE(UserInfoManager::sharedInstance().isUserLoginning());
    EXPECT_FALSE(UserInfoManager::sharedInstance().user());
    EXPECT_TRUE(UserDefaults::standardUserDefaults().dictionaryForKey("userInfo").isEmpty());

    UserInfoManager& again = restartReadingTheStore();
    EXPECT_FALSE(again.isUserLoginning());
    EXPECT_EQ(UserInfoManager::getCurrentLoginedUserTelephone(), "20260001");
    // The removes ran after the writes, so nothing is left in the store.
    EXPECT_FALSE(storedSecret("token"));
    EXPECT_FALSE(storedSecret("notice_token"));
}

// A keyring that takes 30 s to answer (its password prompt): the record holds
// from the moment of login, and the write is not given up, so the next start
// finds the tokens in the store.
TEST(UserInfoManager, SlowStoreHoldsTheLoginNowAndAtTheNextStart)
{
    platform::Clock::setManual(1700000000000LL);
    const auto entries = testsupport::useSlowCredentialStore(30.0);
    UserInfoManager::sharedInstance().setUserWithInfo(loginReply());
    runClockFor(29);
    EXPECT_TRUE(entries->isEmpty());
    const auto user = UserInfoManager::sharedInstance().user();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->token, "campus-token-secret");
    EXPECT_EQ(user->notice_token, "notice-token-secret");

    runClockFor(31);   // the two writes, one after the other
    EXPECT_EQ(entries->value("token"), "campus-token-secret");
    EXPECT_EQ(entries->value("notice_token"), "notice-token-secret");

    // The next start reads both tokens from the store, 30 s each, before the
    // manager is made.
    bool loaded = false;
    UserInfoManager::loadStoredSecrets([&] { loaded = true; });
    runClockFor(59);
    EXPECT_FALSE(loaded);
    runClockFor(1);
    ASSERT_TRUE(loaded);
    UserInfoManager& again = restart();
    ASSERT_TRUE(again.isUserLoginning());
    EXPECT_EQ(again.user()->token, "campus-token-secret");
    EXPECT_EQ(again.user()->notice_token, "notice-token-secret");
    platform::Clock::reset();
}

TEST(UserInfoManager, LoginWithoutNoticeTokenCountsOnlyForThisRun)
{
    UserInfoManager::sharedInstance().setUserWithInfo(QVariantMap{{"uid", "u1"}, {"token", "t"}});
    EXPECT_TRUE(UserInfoManager::sharedInstance().isUserLoginning());
    EXPECT_FALSE(restart().isUserLoginning());
}

TEST(UserInfoManager, ReplyWithEmptyUidIsALogout)
{
    UserInfoManager::sharedInstance().setUserWithInfo(loginReply());
    UserInfoManager::sharedInstance().setUserWithInfo(QVariantMap{{"uid", ""}, {"token", "x"}});
    EXPECT_FALSE(UserInfoManager::sharedInstance().isUserLoginning());
    EXPECT_TRUE(UserDefaults::standardUserDefaults().dictionaryForKey("userInfo").isEmpty());
}

TEST(UserInfoManager, AccountNameIsEmptyUntilSet)
{
    EXPECT_EQ(UserInfoManager::getCurrentLoginedUserTelephone(), "");
    UserInfoManager::setCurrentLoginedUserTelephone("a1");
    UserDefaults::standardUserDefaults().reload();
    UserInfoManager::resetSharedInstanceForTesting();
    EXPECT_EQ(UserInfoManager::getCurrentLoginedUserTelephone(), "a1");
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("LoginedUserNamePassword"), "");
}

// The keyring at the next start is another one (or a throwaway one) and no
// longer has the tokens: the record cannot sign, so nobody counts as logged
// in and requests before login (password recovery) are signed without a user.
TEST(UserInfoManager, RecordWhoseTokensAreGoneCountsAsNoUser)
{
    UserInfoManager::sharedInstance().setUserWithInfo(loginReply());
    for (const QString& key : {QStringLiteral("token"), QStringLiteral("notice_token")})
        CredentialStore::removeSecret(key);
    UserInfoManager& again = restartReadingTheStore();
    EXPECT_FALSE(again.isUserLoginning());
    EXPECT_FALSE(again.user());
    const QJsonObject cli =
        QJsonDocument::fromJson(QByteArray::fromBase64(GVGlobalConfig::wdqCLIUrlString("/ajax/x").toLatin1())).object();
    EXPECT_FALSE(cli.contains("uid"));
    // The stored record stays for a keyring that comes back.
    EXPECT_FALSE(UserDefaults::standardUserDefaults().dictionaryForKey("userInfo").isEmpty());
}
