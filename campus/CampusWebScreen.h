#pragma once

#include <QString>

namespace platform {
class ViewController;
}

// Pushes the bridge web view on an address from server data, animated, from
// the screen's navigation stack. Only http and https addresses open; the web
// view itself answers bridge messages only on the app's own hosts. False
// when nothing was pushed.
bool pushBridgeWebScreen(platform::ViewController* from, const QString& address);
