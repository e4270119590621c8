// The arithmetic of the two exported positioning functions.
#include <gtest/gtest.h>

#include "ui/centering_rules.h"

// Checks centring as plain arithmetic on rectangles, with the screen fixed at 1024 by 768 and no
// window created. CenteredOrigin adds half the size difference to the reference's corner, switches
// to the screen's centre when the window is larger than its reference, and does not go below 0.
TEST(Centering, OriginOfTheWindow)
{
    struct Case {
        const char *What;
        ScreenRect Reference, Window;
        int Desktop;
        ScreenPoint Origin;
    };
    const Case cases[] = {
        {"on the desktop", {0, 0, 1024, 768}, {5, 5, 405, 305}, 1, {312, 234}},
        {"on an offset reference", {100, 50, 500, 450}, {0, 0, 200, 100}, 0, {200, 200}},
        {"one unit wider: dx truncates to 0", {100, 50, 300, 450}, {0, 0, 201, 100}, 0, {100, 200}},
        {"odd difference truncates", {0, 0, 1024, 768}, {0, 0, 101, 101}, 1, {461, 333}},
        {"wider than the desktop", {0, 0, 1024, 768}, {0, 0, 1100, 400}, 1, {0, 184}},
        {"taller than the desktop", {0, 0, 1024, 768}, {0, 0, 400, 900}, 1, {312, 0}},
        {"larger than its reference: screen centre", {300, 300, 400, 400}, {0, 0, 200, 100}, 0, {412, 334}},
        {"larger than the screen too", {300, 300, 400, 400}, {0, 0, 1200, 100}, 0, {0, 334}},
    };
    // One unit too wide gives -1 / 2 = 0, so the window stays on its reference. At 200 against 100
    // both axes move to the screen: (1024 - 200) / 2 = 412 and (768 - 100) / 2 = 334.
    for (const Case &c : cases) {
        ScreenPoint origin = CenteredOrigin(c.Reference, c.Window, c.Desktop, 1024, 768);
        EXPECT_EQ(c.Origin.X, origin.X) << c.What;
        EXPECT_EQ(c.Origin.Y, origin.Y) << c.What;
    }
}

TEST(Centering, LogoLeftEdge)
{
    EXPECT_EQ(100, CenteredLogoLeft({50, 0, 450, 100}, {0, 0, 200, 20})) << "not offset by the reference's left";
    // (150 - 200) / 2 = -25, with no limit at 0.
    EXPECT_EQ(-25, CenteredLogoLeft({0, 0, 150, 10}, {10, 0, 210, 30})) << "a wider logo goes left of 0";
}
