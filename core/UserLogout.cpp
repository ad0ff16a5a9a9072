/*
 * Logs the student out. The login record is cleared before the notice is posted, so every listener
 * of the login change already finds nobody logged in.
 */
#include "core/UserLogout.h"

#include "core/AppDelegate.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/PushClient.h"

void UserLogout::logout(const QVariant& announced)
{
    platform::PushClient::sharedInstance().setTagsAlias({}, QString());
    UserInfoManager::sharedInstance().setUserWithInfo(QVariant());
    platform::NotificationCenter::defaultCenter().postNotificationName(kLoginStateChange, announced);
}
