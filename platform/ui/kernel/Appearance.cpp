/*
 * One process-wide Appearance, whose title font is set on first use; reset puts back every
 * default, the font included.
 */
#include "platform/ui/kernel/Appearance.h"

#include "platform/ui/kernel/Font.h"

namespace platform {

Appearance& Appearance::shared()
{
    static Appearance a = [] {
        Appearance x;
        x.navigationTitleFont = Font::boldSystemFont(17);
        return x;
    }();
    return a;
}

void Appearance::reset()
{
    shared() = Appearance();
    // Needed because Appearance() leaves navigationTitleFont as a default QFont, not bold 17.
    shared().navigationTitleFont = Font::boldSystemFont(17);
}

} // namespace platform
