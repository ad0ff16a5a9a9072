#pragma once

#include <memory>

namespace platform {
class Window;
}

// A phone window that shows the fixed campus home in a navigation
// controller, styled as the app's bars are. The app's tabs never open that
// home; the demo and the tests show it through this host.
class FixedHomeHost {
public:
    static std::unique_ptr<platform::Window> show();
};
