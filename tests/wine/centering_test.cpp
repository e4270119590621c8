// The two exported positioning functions on real windows.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/process.h"
#include "ui/centering.h"

// Creates plain windows of known size, moves them with CenterWindow or CenterLogo, and compares
// the resulting rectangles with positions worked out from the screen or parent size. Popup makes a
// borderless top-level window, or a child when it is given a parent, and RectOf reads the result
// in screen coordinates. The last test runs a separate program that looks up both functions in its
// own export table.
static HWND Popup(int x, int y, int width, int height, HWND parent = nullptr)
{
    return CreateWindowExA(0, "STATIC", "", parent ? WS_CHILD : WS_POPUP, x, y, width, height, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

static RECT RectOf(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    return rect;
}

TEST(CenterWindowOnScreen, CentresOnTheDesktopKeepingTheSize)
{
    RECT desktop = RectOf(GetDesktopWindow());
    // The odd sizes bring in rounding: on a desktop 800 wide, (800 - 301) / 2 is 249, with the
    // half pixel dropped.
    HWND window = Popup(3, 4, 301, 151);
    ASSERT_TRUE(CenterWindow(window, nullptr, TRUE));
    RECT moved = RectOf(window);
    EXPECT_EQ(desktop.left + (desktop.right - desktop.left - 301) / 2, moved.left);
    EXPECT_EQ(desktop.top + (desktop.bottom - desktop.top - 151) / 2, moved.top);
    EXPECT_EQ(301, moved.right - moved.left);
    EXPECT_EQ(151, moved.bottom - moved.top);
    DestroyWindow(window);
}

TEST(CenterWindowOnScreen, LargerThanItsReferenceGoesToTheScreenCentre)
{
    HWND reference = Popup(700, 500, 100, 100);
    // At 300 by 200 the window does not fit the 100 by 100 reference, so the reference's own
    // position must not matter.
    HWND window = Popup(0, 0, 300, 200);
    ASSERT_TRUE(CenterWindow(window, reference, FALSE));
    RECT moved = RectOf(window);
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - 300) / 2, moved.left);
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - 200) / 2, moved.top);

    // Plain centring would put the left edge at -20, off the desktop, so 0 is expected instead.
    HWND wide = Popup(0, 0, GetSystemMetrics(SM_CXSCREEN) + 40, 100);
    ASSERT_TRUE(CenterWindow(wide, nullptr, FALSE));
    RECT placed = RectOf(wide);
    EXPECT_EQ(0, placed.left) << "a window wider than the desktop starts at its left edge";
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - 100) / 2, placed.top) << "and is centred in the height that fits";
    DestroyWindow(wide);
    DestroyWindow(window);
    DestroyWindow(reference);
}

TEST(CenterLogoInWindow, CentresInTheReferenceWidthAtTheGivenTop)
{
    HWND parent = Popup(200, 100, 400, 300);
    HWND logo = Popup(0, 0, 150, 20, parent);
    ASSERT_TRUE(CenterLogo(logo, parent, 7));
    RECT moved = RectOf(logo);
    // RectOf gives screen coordinates; mapping both corners into the parent's client area makes
    // them comparable with the position a child window is given.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&moved), 2);
    // (400 - 150) / 2 is 125; with the parent's left edge of 200 added by mistake it would be 325.
    EXPECT_EQ(125, moved.left) << "in client coordinates, not offset by the parent's position";
    EXPECT_EQ(7, moved.top);
    EXPECT_EQ(150, moved.right - moved.left);
    // Destroying the parent destroys the logo as well, since it is a child window.
    DestroyWindow(parent);
}

// An executable linked as Kestrune.exe is, with its module-definition file,
// finds both functions by name in its own export table and uses them.
TEST(CenteringExports, FoundByNameInTheImage)
{
    std::string program = TestProgramDir() + "kst_exports.exe";
    ChildRun run = RunWatched(program, "\"" + program + "\"");
    ASSERT_TRUE(run.Started);
    EXPECT_EQ(0u, run.ExitCode) << "1: a name is missing, 2-4: an exported function misbehaved";
}
