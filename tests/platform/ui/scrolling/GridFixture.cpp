/*
 * Builds a phone-sized window whose root view controller is a number grid, runs it on a manual
 * clock, and drives it with mouse presses and moves plus display-link frames. Calling open again
 * first tears the old window down. The press, move and release calls share the pointer and pressed
 * fields, so each move starts where the last one ended. TearDown lets go of a held press before it
 * destroys the window.
 */
#include "tests/platform/ui/scrolling/GridFixture.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Application.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <QDir>

namespace collectiontest {

using namespace platform;

void GridFixture::open(const QSize& size, QList<QStringList> sections)
{
    if (window)
        TearDown();
    // Every run starts from the same fixed clock time, so timings repeat exactly.
    Clock::setManual(1'000'000);
    NumberCell::reuses = 0;
    window = std::make_unique<Window>(size);
    window->makeKeyAndVisible();
    grid = new NumberGrid(std::move(sections));
    window->setRootViewController(grid);
    // Activating the app and processing events lets the grid load before its collection view is
    // read and laid out.
    Application::sharedApplication()->simulateBecomeActive();
    TestDriver::processEvents();
    cv = grid->collectionView();
    cv->layoutIfNeeded();
}

void GridFixture::TearDown()
{
    // The release is sent to the window, so it has to come before the window is reset.
    if (pressed)
        release();
    window.reset();
    TestDriver::processEvents();
    Animation::setEnabled(false);
    Clock::reset();
}

NumberCell* GridFixture::cellOf(const QString& number)
{
    return qobject_cast<NumberCell*>(cv->cellForItemAtIndexPath(grid->find(number)));
}

void GridFixture::press(const QPoint& at)
{
    pointer = at;
    pressed = TestDriver::mousePress(window.get(), at);
    ASSERT_TRUE(pressed);
}

void GridFixture::moveTo(const QPoint& to, int steps)
{
    testsupport::moveInSteps(window.get(), pointer, to, steps);
    pointer = to;
}

void GridFixture::release()
{
    // Clearing the flag first means TearDown will not send a second release.
    pressed = false;
    TestDriver::mouseRelease(window.get(), pointer);
}

void GridFixture::frames(int count)
{
    // Each frame adds 17 ms, so frames(3) adds 51 ms. Events are processed once, after the last
    // advance.
    for (int i = 0; i < count; ++i) {
        // The link's frames fall on whole milliseconds of n × 1000 / 60.
        Clock::advance(17);
    }
    TestDriver::processEvents();
}

QString GridFixture::screenshotPath(const QString& name) const
{
    // The environment variable overrides the default folder, which is "screens" in the working
    // directory.
    return qEnvironmentVariable("CAMPUS_SCREENS_DIR", QDir::currentPath() + "/screens") + "/" + name;
}

} // namespace collectiontest
