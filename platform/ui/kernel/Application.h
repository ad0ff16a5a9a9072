#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include "platform/ui/kernel/ApplicationDelegate.h"

// The application object: the delegate's life-cycle callbacks and the
// application state. The window maps desktop events onto the phone's states:
// minimised or hidden = resign active then enter background; shown again =
// enter foreground then become active; the keyboard going to another program
// and coming back = resign and become active. The app's own windows (a file
// dialog, the key window's native window made anew for the first web view)
// taking the keyboard is not leaving the app. Tests drive the same
// transitions through the simulate... calls.
namespace platform {

class Window;

class Application : public QObject {
    Q_OBJECT
public:
    enum State { StateActive, StateInactive, StateBackground };

    static Application* sharedApplication();

    void setDelegate(ApplicationDelegate* delegate) { m_delegate = delegate; }
    ApplicationDelegate* delegate() const { return m_delegate; }
    // Calls didFinishLaunchingWithOptions, then becomes active.
    bool launch(const QVariantMap& options = {});
    void terminate();

    State applicationState() const { return m_state; }
    Window* keyWindow() const;

    void simulateResignActive();     // focus lost
    void simulateBecomeActive();     // focus regained
    void simulateEnterBackground();  // resign (if active) + background
    void simulateEnterForeground();  // foreground + become active
    // The key window lost the keyboard. The app resigns only when, a moment
    // later, none of its windows has it: the keyboard moving between its own
    // windows, or coming back to a native window made anew, is not leaving.
    void keyWindowDeactivated();
    // How long the keyboard may be away between the app's own windows.
    static constexpr double kLeaveGraceSeconds = 0.3;

    // The desktop sends no memory warnings; tests raise one here.
    void simulateMemoryWarning() { emit didReceiveMemoryWarning(); }

signals:
    void willEnterForeground();
    void didBecomeActive();
    void willResignActive();
    void didEnterBackground();
    void willTerminate();
    void didReceiveMemoryWarning();

private:
    Application() = default;
    void watchFocus();
    void checkLeft();
    ApplicationDelegate* m_delegate = nullptr;
    State m_state = StateInactive;
    bool m_watchingFocus = false;
    QPointer<QObject> m_leaveCheck;
};

} // namespace platform
