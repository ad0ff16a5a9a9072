/*
 * A single Application moves between Active, Inactive and Background; each simulate call returns
 * when already there, and going between Active and Background passes through Inactive. Delegate
 * callbacks come before the matching signal. After launch, focus changes drive it: losing every
 * focus window starts a grace timer that resigns, and any window taking focus cancels the timer
 * and reactivates an inactive app.
 */
#include "platform/ui/kernel/Application.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/kernel/Keyboard.h"
#include "platform/ui/kernel/Window.h"

#include <QApplication>
#include <QWindow>

namespace platform {

Application* Application::sharedApplication()
{
    // Made on the first call and never deleted; the constructor is private.
    static Application* app = new Application;
    return app;
}

bool Application::launch(const QVariantMap& options)
{
    Keyboard::install();
    // Without a delegate, launching counts as a success.
    const bool ok = m_delegate ? m_delegate->didFinishLaunchingWithOptions(options) : true;
    // The state starts Inactive, so this sends didBecomeActive.
    simulateBecomeActive();
    watchFocus();
    return ok;
}

// Any of the app's windows taking the keyboard keeps the app in front (a
// file dialog closing to another program leaves it); the keyboard gone from
// all of them is checked after the grace.
void Application::watchFocus()
{
    // Guards against a second launch connecting the handler twice.
    if (m_watchingFocus)
        return;
    m_watchingFocus = true;
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        if (!focus) {
            keyWindowDeactivated();
            return;
        }
        if (m_leaveCheck)
            static_cast<Timer*>(m_leaveCheck.data())->invalidate();
        m_leaveCheck = nullptr;
        // Only from Inactive: a backgrounded app is not brought back by focus alone.
        if (m_state == StateInactive)
            simulateBecomeActive();
    });
}

void Application::keyWindowDeactivated()
{
    // Only an active app starts the check, and at most one check is pending.
    if (m_state != StateActive || m_leaveCheck)
        return;
    m_leaveCheck = after(kLeaveGraceSeconds, this, [this] {
        m_leaveCheck = nullptr;
        checkLeft();
    }).data();
}

void Application::checkLeft()
{
    // A file dialog taking focus at 0.1 s cancels the check at once; if nothing has focus at 0.3
    // s, the app resigns.
    if (QGuiApplication::focusWindow() || QApplication::activeWindow())
        return;
    simulateResignActive();
}

void Application::terminate()
{
    if (m_delegate)
        m_delegate->applicationWillTerminate();
    emit willTerminate();
}

Window* Application::keyWindow() const
{
    return Window::keyWindow();
}

void Application::simulateResignActive()
{
    if (m_state != StateActive)
        return;
    m_state = StateInactive;
    if (m_delegate)
        m_delegate->applicationWillResignActive();
    emit willResignActive();
}

void Application::simulateBecomeActive()
{
    if (m_state == StateActive)
        return;
    // From Background, enter foreground, which sets Inactive and calls back here.
    if (m_state == StateBackground) {
        simulateEnterForeground();
        return;
    }
    m_state = StateActive;
    if (m_delegate)
        m_delegate->applicationDidBecomeActive();
    emit didBecomeActive();
}

void Application::simulateEnterBackground()
{
    if (m_state == StateBackground)
        return;
    // From Active this sends willResignActive before didEnterBackground; a leave check still
    // pending then finds the app not Active and does nothing.
    simulateResignActive();
    m_state = StateBackground;
    if (m_delegate)
        m_delegate->applicationDidEnterBackground();
    emit didEnterBackground();
}

void Application::simulateEnterForeground()
{
    if (m_state != StateBackground)
        return;
    // Set before calling simulateBecomeActive, which from Background would send it back here.
    m_state = StateInactive;
    if (m_delegate)
        m_delegate->applicationWillEnterForeground();
    emit willEnterForeground();
    simulateBecomeActive();
}

} // namespace platform
