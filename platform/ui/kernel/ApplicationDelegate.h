#pragma once

#include <QVariantMap>

// The callbacks of the application's life cycle; the app's delegate
// overrides those it needs.
namespace platform {

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions(const QVariantMap& options)
    {
        Q_UNUSED(options);
        return true;
    }
    virtual void applicationWillEnterForeground() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillResignActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillTerminate() {}
};

} // namespace platform
