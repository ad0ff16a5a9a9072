#include "core/UserInfoManager.h"

#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QFile>

using platform::CredentialStore;
using platform::UserDefaults;

namespace {

QVariantMap loginReply()
{
    return {{"uid", 12345}, {"token", "campus-token-secret"}, {"notice_mid", QVariant::fromValue(nullptr)},
            {"notice_token", "notice-token-secret"}, {"notice_uid", "NU42"}, {"extra", "kept"}};
}

// As after a restart: defaults and the manager are read again from disk.
UserInfoManager& restart()
{
    UserDefaults::standardUserDefaults().reload();
    UserInfoManager::resetSharedInstanceForTesting();
    return UserInfoManager::sharedInstance();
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

    if (!CredentialStore::isPersistent()) {
        // scripts/test runs a keyring and asks for it; elsewhere a login lasts for the run only.
        if (qEnvironmentVariableIsSet("CAMPUS_REQUIRE_KEYRING"))
            FAIL() << "the credential store did not answer";
        GTEST_SKIP() << "no credential store on this machine";
    }
    UserInfoManager& again = restart();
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
    EXPECT_FALSE(CredentialStore::readSecret("token"));
    EXPECT_FALSE(CredentialStore::readSecret("notice_token"));
    EXPECT_TRUE(UserDefaults::standardUserDefaults().dictionaryForKey("userInfo").isEmpty());

    UserInfoManager& again = restart();
    EXPECT_FALSE(again.isUserLoginning());
    EXPECT_EQ(UserInfoManager::getCurrentLoginedUserTelephone(), "20260001");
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
