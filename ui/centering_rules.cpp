// The centring arithmetic of the exported positioning functions.
#include "ui/centering_rules.h"

ScreenPoint CenteredOrigin(const ScreenRect &reference, const ScreenRect &window, int referenceIsDesktop,
                           int screenWidth, int screenHeight)
{
    int width = window.Right - window.Left;
    int height = window.Bottom - window.Top;
    // Integer division truncates toward zero, so a window one unit wider
    // than its reference still takes the normal path at offset 0.
    int dx = (reference.Right - reference.Left - width) / 2;
    int dy = (reference.Bottom - reference.Top - height) / 2;
    if (dx >= 0 && dy >= 0)
        return {reference.Left + dx, reference.Top + dy};

    ScreenPoint origin;
    if (!referenceIsDesktop)
        origin = {(screenWidth - width) / 2, (screenHeight - height) / 2};
    else
        origin = {dx, dy};
    if (origin.X < 0)
        origin.X = 0;
    if (origin.Y < 0)
        origin.Y = 0;
    return origin;
}

int CenteredLogoLeft(const ScreenRect &reference, const ScreenRect &logo)
{
    return (reference.Right - reference.Left - (logo.Right - logo.Left)) / 2;
}
