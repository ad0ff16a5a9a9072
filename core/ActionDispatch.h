#pragma once

#include <QString>
#include <functional>

namespace platform {
class ViewController;
}

// Opening an application by its action name, for screens that must not know
// the menu configuration: the holder of the configuration installs the
// handler at start; until then a dispatch does nothing.
class ActionDispatch {
public:
    using Handler = std::function<void(const QString& actionName, platform::ViewController* from)>;

    static void setHandler(Handler handler) { handler_() = std::move(handler); }
    static bool hasHandler() { return bool(handler_()); }

    static void gotoActionForActionName(const QString& actionName, platform::ViewController* from)
    {
        if (handler_())
            handler_()(actionName, from);
    }

private:
    static Handler& handler_()
    {
        static Handler handler;
        return handler;
    }
};
