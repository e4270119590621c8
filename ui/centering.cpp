// The two exported positioning functions over the window calls, CenterWindow
// and CenterLogo.
#include "ui/centering.h"

#include "ui/centering_rules.h"

static ScreenRect WindowRectOf(HWND window)
{
    // Zeroed first, so a GetWindowRect that fails does not leave the fields indeterminate.
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(window, &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

BOOL WINAPI CenterWindow(HWND window, HWND reference, BOOL repaint)
{
    HWND desktop = GetDesktopWindow();
    if (reference == nullptr)
        reference = desktop;
    ScreenRect outer = WindowRectOf(reference);
    ScreenRect inner = WindowRectOf(window);
    // The desktop is recognised by its handle, so passing it explicitly acts like passing null.
    ScreenPoint origin = CenteredOrigin(outer, inner, reference == desktop, GetSystemMetrics(SM_CXSCREEN),
                                        GetSystemMetrics(SM_CYSCREEN));
    return MoveWindow(window, origin.X, origin.Y, inner.Right - inner.Left, inner.Bottom - inner.Top, repaint);
}

BOOL WINAPI CenterLogo(HWND logo, HWND reference, int top)
{
    ScreenRect outer = WindowRectOf(reference);
    ScreenRect inner = WindowRectOf(logo);
    // MoveWindow places a child window in its parent's client coordinates, so the left edge is an
    // offset, not a screen position: a 100 wide logo in a 400 wide reference gets 150, wherever
    // the reference stands.
    return MoveWindow(logo, CenteredLogoLeft(outer, inner), top, inner.Right - inner.Left,
                      inner.Bottom - inner.Top, FALSE);
}
