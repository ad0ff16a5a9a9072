#pragma once

#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"

#include <QPointer>
#include <QSize>
#include <QStringList>
#include <memory>

namespace platform { class AlertView; }

namespace testsupport {

// Part of a fixture that shows screens: a phone-sized window, made key and
// shown, and the navigation controller a test shows its screens in.
class WithWindow {
public:
    void openWindow(const QSize& size = platform::Window::defaultSize());
    // Makes `root` the bottom of a new navigation stack in the window.
    void showRoot(platform::ViewController* root);
    // Closes the window and runs the deletes it left behind, so that no
    // screen outlives the servers or the clock it used.
    void closeWindow();
    // When the running test has failed, saves the window as it is now to
    // screens/failed-<suite>.<test>.png.
    void saveWindowIfTestFailed() const;

    platform::Window* window() const { return m_window.get(); }
    platform::NavigationController* nav() const { return m_nav; }

    // The messages of the text toasts shown now.
    static QStringList toastTexts();
    // Every text on any HUD shown now, busy overlays' labels included.
    static QStringList hudTexts();
    // The busy overlays shown now on a screen's view.
    static int busyOverlays(platform::ViewController* screen);
    // The alert on screen, if any.
    static platform::AlertView* shownAlert();

    std::unique_ptr<platform::Window> m_window;
    QPointer<platform::NavigationController> m_nav;
};

} // namespace testsupport
