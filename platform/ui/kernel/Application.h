#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include "platform/ui/kernel/ApplicationDelegate.h"

// The application object: the delegate's life-cycle callbacks and the
// application state. The window maps desktop events onto the phone's states:
// minimised or hidden = resign active then enter background; shown again =
// enter foreground then become active; focus loss or gain alone = resign or
// become active. Tests drive the same transitions through the simulate...
// calls.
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
    ApplicationDelegate* m_delegate = nullptr;
    State m_state = StateInactive;
};

} // namespace platform
