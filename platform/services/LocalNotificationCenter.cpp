#include "platform/services/LocalNotificationCenter.h"

namespace platform {

LocalNotificationCenter& LocalNotificationCenter::sharedInstance()
{
    static LocalNotificationCenter* instance = new LocalNotificationCenter;
    return *instance;
}

} // namespace platform
