#include "platform/ui/kernel/Application.h"

#include "platform/ui/kernel/Keyboard.h"
#include "platform/ui/kernel/Window.h"

namespace platform {

Application* Application::sharedApplication()
{
    static Application* app = new Application;
    return app;
}

bool Application::launch(const QVariantMap& options)
{
    Keyboard::install();
    const bool ok = m_delegate ? m_delegate->didFinishLaunchingWithOptions(options) : true;
    simulateBecomeActive();
    return ok;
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
    m_state = StateInactive;
    if (m_delegate)
        m_delegate->applicationWillEnterForeground();
    emit willEnterForeground();
    simulateBecomeActive();
}

} // namespace platform
