#pragma once

#include "core/UserInfo.h"

#include <QObject>
#include <QVariant>
#include <memory>

// Holder of the one login record of the process. The record is kept in user
// defaults under "userInfo", except the two tokens, which live in the
// credential store and never in a plain file.
class UserInfoManager : public QObject {
    Q_OBJECT
public:
    static UserInfoManager& sharedInstance();

    std::shared_ptr<UserInfo> user() const { return m_user; }
    bool isUserLoginning() const { return m_isUserLoginning; }

    // Login with the login reply's "ReturnObj"; none (an invalid QVariant) logs out.
    void setUserWithInfo(const QVariant& info);

    static void setCurrentLoginedUserTelephone(const QString& name);
    static QString getCurrentLoginedUserTelephone();

    // Tests: a new manager over the same stored data, as after a restart.
    static void resetSharedInstanceForTesting();

private:
    UserInfoManager();
    static void registerUserDefaults();
    void initialUserInfo();

    std::shared_ptr<UserInfo> m_user;
    bool m_isUserLoginning = false;
};
