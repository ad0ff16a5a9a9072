#include "core/UserInfoManager.h"

#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

#include <QVariantMap>
#include <optional>

using platform::CredentialStore;
using platform::UserDefaults;

namespace {

const QString kUserInfoKey = QStringLiteral("userInfo");
const QString kTelephoneKey = QStringLiteral("LoginedUserNameTelephone");
const QString kPasswordKey = QStringLiteral("LoginedUserNamePassword");
// The tokens of the login reply; they never go into the user-defaults file.
const QStringList kSecretKeys = {QStringLiteral("token"), QStringLiteral("notice_token")};

std::unique_ptr<UserInfoManager>& instanceSlot()
{
    static std::unique_ptr<UserInfoManager> instance;
    return instance;
}

std::optional<QString>& telephoneVariable()
{
    static std::optional<QString> telephone;
    return telephone;
}

} // namespace

UserInfoManager& UserInfoManager::sharedInstance()
{
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new UserInfoManager);
    return *slot;
}

void UserInfoManager::resetSharedInstanceForTesting()
{
    instanceSlot().reset();
    telephoneVariable().reset();
}

UserInfoManager::UserInfoManager()
{
    registerUserDefaults();
    initialUserInfo();
}

void UserInfoManager::registerUserDefaults()
{
    UserDefaults::standardUserDefaults().registerDefaults({
        {kUserInfoKey, QVariantMap()},
        {kTelephoneKey, QString()},
        {kPasswordKey, QString()},
    });
}

void UserInfoManager::initialUserInfo()
{
    const QVariant stored = UserDefaults::standardUserDefaults().objectForKey(kUserInfoKey);
    QVariant record;
    if (stored.typeId() == QMetaType::QVariantMap) {
        QVariantMap dict = stored.toMap();
        if (!dict.isEmpty()) {
            for (const QString& key : kSecretKeys) {
                if (const auto secret = CredentialStore::readSecret(key))
                    dict.insert(key, *secret);
            }
        }
        record = dict;
    }
    m_user = UserInfo::userInfoWithDictionary(record);
    m_isUserLoginning = m_user && !m_user->notice_token.isEmpty();
}

void UserInfoManager::setUserWithInfo(const QVariant& info)
{
    m_user = UserInfo::userInfoWithDictionary(info);
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    if (m_user) {
        m_isUserLoginning = true;
        QVariantMap stored = info.toMap();
        for (const QString& key : kSecretKeys) {
            const QString secret = platform::availableStringValue(stored.take(key));
            if (secret.isEmpty())
                CredentialStore::removeSecret(key);
            else
                CredentialStore::writeSecret(key, secret);
        }
        defaults.setObject(kUserInfoKey, stored);
    } else {
        m_isUserLoginning = false;
        for (const QString& key : kSecretKeys)
            CredentialStore::removeSecret(key);
        defaults.setObject(kUserInfoKey, QVariantMap());
    }
    defaults.synchronize();
}

void UserInfoManager::setCurrentLoginedUserTelephone(const QString& name)
{
    telephoneVariable() = name;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(kTelephoneKey, name);
    defaults.synchronize();
}

QString UserInfoManager::getCurrentLoginedUserTelephone()
{
    auto& telephone = telephoneVariable();
    if (!telephone) {
        registerUserDefaults();
        telephone = UserDefaults::standardUserDefaults().stringForKey(kTelephoneKey);
    }
    return *telephone;
}
