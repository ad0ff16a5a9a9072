#pragma once

#include "core/UserInfo.h"

#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>

// Holder of the one login record of the process. The record is kept in user
// defaults under "userInfo", except the two tokens, which live in the
// credential store and never in a plain file. The record in memory is whole
// from the moment of a login; the credential store follows when it answers.
class UserInfoManager : public QObject {
    Q_OBJECT
public:
    static UserInfoManager& sharedInstance();

    // Reads the stored tokens from the credential store and then runs `done`.
    // The app starts at once (the launch screen needs no tokens); whatever
    // needs the record waits with whenSecretsLoaded, so the manager is never
    // made without its tokens.
    static void loadStoredSecrets(std::function<void()> done);
    // Holds whatever needs the record from now until loadStoredSecrets has
    // read the tokens, for an app that asks the keyring a little later.
    static void expectStoredSecrets();
    static bool secretsLoaded();
    // Runs `then` once the stored tokens have been read (now if they have),
    // unless `context` is gone by then.
    static void whenSecretsLoaded(QObject* context, std::function<void()> then);

    std::shared_ptr<UserInfo> user() const { return m_user; }
    bool isUserLoginning() const { return m_isUserLoginning; }

    // The owner of per-user data: the logged-in student's `notice_uid`, empty
    // when nobody is logged in. A request that will write per-user data keeps
    // the id it was sent for, and its reply writes only while
    // isCurrentUser(id) holds: one student's reply never lands with the next.
    QString currentUserId() const;
    bool isCurrentUser(const QString& userId) const;

    // Which login this is: a number that no other login of this process
    // had, 0 while nobody is logged in. Every login and every sign-out ends
    // the one before, also when the same student logs in again: what was
    // asked under a login ends with it.
    quint64 currentLogin() const;

    // Login with the login reply's "ReturnObj"; none (an invalid QVariant) logs out.
    void setUserWithInfo(const QVariant& info);

    static void setCurrentLoginedUserTelephone(const QString& name);
    static QString getCurrentLoginedUserTelephone();

    // Tests: a new manager over the same stored data, as after a restart
    // (the tokens as last stored or loaded, without asking the store again).
    static void resetSharedInstanceForTesting();

private:
    UserInfoManager();
    static void registerUserDefaults();
    void initialUserInfo();

    std::shared_ptr<UserInfo> m_user;
    bool m_isUserLoginning = false;
};
