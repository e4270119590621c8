// The arithmetic of the two exported positioning functions, apart from the
// window calls that feed it.
#pragma once

struct ScreenRect {
    int Left, Top, Right, Bottom;
};

struct ScreenPoint {
    int X, Y;
};

// Where a window of the size of window goes so that it is centred on
// reference. A window larger than its reference in either direction is
// centred on the screen instead (screenWidth by screenHeight), or, when the
// reference is the desktop, placed at the bare offsets; either way no
// coordinate then lies below 0.
ScreenPoint CenteredOrigin(const ScreenRect &reference, const ScreenRect &window, int referenceIsDesktop,
                           int screenWidth, int screenHeight);

// The left edge that centres a logo horizontally within the width of
// reference, in the client coordinates of a window as wide as it; negative
// when the logo is the wider.
int CenteredLogoLeft(const ScreenRect &reference, const ScreenRect &logo);
