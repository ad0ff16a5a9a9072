/*
 * Opens and closes the test window, shows a screen under a fresh navigation controller, saves a
 * picture of the window after a failure, and reads the HUDs and alerts shown now. The window is
 * owned through a unique_ptr and the controller is held by a QPointer, so nav() reads null once
 * the controller has been deleted. openWindow must come before showRoot.
 */
#include "tests/support/WithWindow.h"

#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace testsupport {

void WithWindow::openWindow(const QSize& size)
{
    m_window = std::make_unique<platform::Window>(size);
    m_window->makeKeyAndVisible();
}

void WithWindow::showRoot(platform::ViewController* root)
{
    // Each call makes a new controller. m_nav follows only the latest one.
    m_nav = new platform::NavigationController(root);
    m_window->setRootViewController(m_nav);
    // Runs pending events so that work posted while the root was shown is done before the test
    // goes on.
    platform::TestDriver::processEvents();
}

void WithWindow::closeWindow()
{
    m_window.reset();
    platform::TestDriver::processEvents();
}

void WithWindow::saveWindowIfTestFailed() const
{
    // Without a window there is nothing to render, for example when a test failed before
    // openWindow.
    if (!::testing::Test::HasFailure() || !m_window)
        return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    platform::TestDriver::render(m_window.get(), screensDir() + QStringLiteral("/failed-%1.%2.png")
                                                                 .arg(QString::fromLatin1(info->test_suite_name()),
                                                                      QString::fromLatin1(info->name())));
}

QStringList WithWindow::toastTexts()
{
    QStringList texts;
    // Only HUDs in text mode count, so busy overlays are left out of the toasts.
    for (platform::ProgressHUD* hud : platform::ProgressHUD::allHUDsForView(nullptr))
        if (hud->mode() == platform::ProgressHUD::ModeText)
            texts << hud->detailsLabelText();
    return texts;
}

QStringList WithWindow::hudTexts()
{
    QStringList texts;
    for (platform::ProgressHUD* hud : platform::ProgressHUD::allHUDsForView(nullptr))
        texts << hud->labelText() << hud->detailsLabelText();
    // Drops empty entries. A HUD with only a label therefore adds one text, not an empty second
    // one.
    texts.removeAll(QString());
    return texts;
}

int WithWindow::busyOverlays(platform::ViewController* screen)
{
    // A null screen counts as having no overlays.
    return screen ? int(platform::ProgressHUD::allHUDsForView(screen->view()).size()) : 0;
}

platform::AlertView* WithWindow::shownAlert()
{
    // Hidden alerts are skipped, and the first visible child of the key window is returned.
    for (platform::AlertView* alert : platform::Window::keyWindow()->findChildren<platform::AlertView*>())
        if (alert->isVisible())
            return alert;
    return nullptr;
}

} // namespace testsupport
