// The network thread hold reads Qt's private network manager, so it is taken
// only on the very Qt release the program was built against.
#include "platform/net/NetworkThreadHold.h"

#include <gtest/gtest.h>

using platform::NetworkThreadHold;

TEST(NetworkThreadHold, IsTakenOnlyOnTheQtReleaseBuiltAgainst)
{
    const struct {
        const char* builtAgainst;
        const char* runningOn;
        bool same;
    } cases[] = {
        {"6.4.2", "6.4.2", true},
        {"6.4.2", "6.4.3", false},   // a patch release may change a private layout
        {"6.4.2", "6.4.1", false},
        {"6.4.2", "6.5.2", false},
        {"6.4.2", "6.4.20", false},  // not a prefix
        {"6.4.2", "6.4", false},
        {"6.4.2", "", false},
        {"6.4.2", nullptr, false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.builtAgainst) + " / " + (c.runningOn ? c.runningOn : "(none)"));
        EXPECT_EQ(NetworkThreadHold::samePrivateLayout(c.builtAgainst, c.runningOn), c.same);
    }
}
