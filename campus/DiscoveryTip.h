#pragma once

#include <QString>

namespace platform {
class PopupPresenter;
class ViewController;
}

// The discovery tab's first-use guide, once per student and device: the
// per-student flag in user defaults ("%@_kFirstShowKey", YES while the guide
// is still to be shown) and the guide over a blurred picture of the window.
class DiscoveryTip {
public:
    // The flag's key for the student logged in; empty when nobody is.
    static QString firstShowKey();
    static void registerFirstShowDefaults();
    // Shows the guide over the screen's window when the flag is YES, after
    // clearing it. The presenter shown, or none.
    static platform::PopupPresenter* checkIfShowDiscoveryTipView(platform::ViewController* screen);
};
