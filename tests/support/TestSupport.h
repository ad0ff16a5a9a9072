#pragma once

#include <QString>
#include <functional>

namespace testsupport {

// Runs the event loop until the condition holds or the time is up; returns
// whether it held. Real time: for network and engine round trips only, never
// to wait out an app delay (those go through the test clock).
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Spins the event loop for the given real milliseconds.
void processEventsFor(int ms);

// A folder of this test process that nothing else uses.
QString scratchDir();

// build/screens: pictures of screens for a person to look at.
QString screensDir();

// Saves what the window on screen shows to screens/failed/<name>.png and
// returns the path (empty when no window is shown). The test main calls it at
// a test's first failure, so the picture shows the screen as it failed.
QString saveFailureScreenshot(const QString& name);

} // namespace testsupport
