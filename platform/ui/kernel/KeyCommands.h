#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

// The desktop keys a phone screen knows nothing of (Esc on a pushed screen,
// Return in an alert): handlers that the rooms above register, asked in
// turn, in the order of their rank, for each key pressed in one of the app's
// windows, before the focused control sees it. One that returns true has
// taken the key.
namespace platform {

class KeyCommands {
public:
    // What lies on top is asked first.
    enum Rank { Overlays = 0, Screens = 10, Lists = 20 };
    using Handler = std::function<bool(QWidget* window, QKeyEvent* event)>;
    static void addHandler(Rank rank, Handler handler);
};

} // namespace platform
