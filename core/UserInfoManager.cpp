#include "core/UserInfoManager.h"

#include "core/AppDelegate.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/services/LocalNotificationCenter.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <cstdio>
#include <optional>
#include <utility>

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

// The tokens as the credential store holds them, or will once its pending
// writes have answered.
QHash<QString, QString>& storedSecrets()
{
    static QHash<QString, QString> secrets;
    return secrets;
}

// Open unless a read of the stored tokens is under way (a process that never
// reads them, a test, finds it open).
struct SecretsGate {
    bool loaded = true;
    bool madeWhileReading = false;
    struct Waiting {
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void()> then;
    };
    QList<Waiting> waiting;
};

SecretsGate& gate()
{
    static SecretsGate g;
    return g;
}

// A notification made for a student is shown only while that student is
// logged in (with the record read whole); one without an owner (stored by a
// version before reminders had owners) only while somebody is.
[[maybe_unused]] const bool kOwnerCheckInstalled = [] {
    platform::LocalNotificationCenter::setOwnerCheck([](const QString& owner) {
        if (!UserInfoManager::secretsLoaded())
            return false;
        const UserInfoManager& users = UserInfoManager::sharedInstance();
        return owner.isEmpty() ? !users.currentUserId().isEmpty() : users.isCurrentUser(owner);
    });
    return true;
}();

// What was scheduled for one student ends with that student's login: every
// class reminder (by its page key, also one from before reminders had
// owners) and whatever else carries an owner.
void cancelTheStudentsNotifications()
{
    platform::LocalNotificationCenter::sharedInstance().cancelLocalNotificationsWhere(
        [](const platform::LocalNotification& n) {
            return !n.owner.isEmpty() || AppDelegate::isCurriculumReminder(n.userInfo);
        });
}

// Advanced by every login and sign-out; a manager made again over the same
// record (a restart in tests, the keyring's late answer) keeps it.
quint64& loginSerial()
{
    static quint64 serial = 1;
    return serial;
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
    if (!slot) {
        gate().madeWhileReading = !gate().loaded;
        slot.reset(new UserInfoManager);
    }
    return *slot;
}

void UserInfoManager::loadStoredSecrets(std::function<void()> done)
{
    gate().loaded = false;
    auto loaded = std::make_shared<QHash<QString, QString>>();
    auto remaining = std::make_shared<qsizetype>(kSecretKeys.size());
    for (const QString& key : kSecretKeys) {
        CredentialStore::readSecret(key, [key, loaded, remaining, done](const std::optional<QString>& secret) {
            if (secret && !secret->isEmpty())
                loaded->insert(key, *secret);
            if (--*remaining > 0)
                return;
            storedSecrets() = *loaded;
            SecretsGate& g = gate();
            g.loaded = true;
            // A manager made before the tokens were read would hold a record
            // without them: it is made again from the whole record.
            if (std::exchange(g.madeWhileReading, false) && instanceSlot()) {
                std::fputs("campus-app: the login record was read before the keyring answered\n", stderr);
                instanceSlot().reset();
            }
            const auto waiting = std::exchange(g.waiting, {});
            for (const auto& w : waiting)
                if ((w.context || !w.hasContext) && w.then)
                    w.then();
            if (done)
                done();
        });
    }
}

void UserInfoManager::expectStoredSecrets()
{
    gate().loaded = false;
}

bool UserInfoManager::secretsLoaded()
{
    return gate().loaded;
}

void UserInfoManager::whenSecretsLoaded(QObject* context, std::function<void()> then)
{
    if (gate().loaded) {
        if (then)
            then();
        return;
    }
    gate().waiting.append({QPointer<QObject>(context), context != nullptr, std::move(then)});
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
        bool anySecret = false;
        if (!dict.isEmpty()) {
            for (const QString& key : kSecretKeys) {
                const auto it = storedSecrets().constFind(key);
                if (it != storedSecrets().cend()) {
                    dict.insert(key, it.value());
                    anySecret = true;
                }
            }
        }
        // A record whose tokens the keyring no longer has (another keyring, a
        // throwaway one) cannot sign anything: nobody counts as logged in, so
        // requests made before login are signed as such. The file is kept for
        // a keyring that comes back.
        if (anySecret)
            record = dict;
    }
    m_user = UserInfo::userInfoWithDictionary(record);
    m_isUserLoginning = m_user && !m_user->notice_token.isEmpty();
}

void UserInfoManager::setUserWithInfo(const QVariant& info)
{
    // Memory and defaults first, the credential store last: whatever runs
    // before the store answers already sees the whole new record.
    const QString before = currentUserId();
    ++loginSerial();
    m_user = UserInfo::userInfoWithDictionary(info);
    m_isUserLoginning = m_user != nullptr;
    // Before the callers post "loginStateChange", so before the login screen.
    if (currentUserId() != before)
        cancelTheStudentsNotifications();
    QVariantMap stored;
    QHash<QString, QString> secrets;
    if (m_user) {
        stored = info.toMap();
        for (const QString& key : kSecretKeys) {
            const QString secret = platform::availableStringValue(stored.take(key));
            if (!secret.isEmpty())
                secrets.insert(key, secret);
        }
    }
    storedSecrets() = secrets;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(kUserInfoKey, stored);
    defaults.synchronize();
    for (const QString& key : kSecretKeys) {
        const auto it = secrets.constFind(key);
        if (it != secrets.cend())
            CredentialStore::writeSecret(key, it.value());
        else
            CredentialStore::removeSecret(key);
    }
}

QString UserInfoManager::currentUserId() const
{
    return m_isUserLoginning && m_user ? m_user->notice_uid : QString();
}

bool UserInfoManager::isCurrentUser(const QString& userId) const
{
    return !userId.isEmpty() && userId == currentUserId();
}

quint64 UserInfoManager::currentLogin() const
{
    return m_user ? loginSerial() : 0;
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
