// The message-box catcher that the other tests read boxes with: a box it
// dismisses must already be in Boxes(), caption and text, when the box
// takes its OK, or a test that looks right after the box has closed misses
// it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/box_catcher.h"

namespace {

struct Dismissal {
    ScreenBox Box;        // as the box itself holds it
    bool Recorded;        // found in Boxes() at that moment
};

BoxCatcher *Catcher;
std::vector<Dismissal> Dismissals;

// Runs on the box's own thread as the OK arrives, whether it was sent or
// posted, before the box acts on it.
void SeeOk(HWND window, UINT message, WPARAM wParam)
{
    if (message != WM_COMMAND || LOWORD(wParam) != IDOK || !IsMessageBox(window))
        return;
    char caption[256] = "";
    GetWindowTextA(window, caption, sizeof caption);
    Dismissal seen = {{caption, MessageBoxText(window)}, false};
    for (const ScreenBox &box : Catcher->Boxes())
        seen.Recorded = seen.Recorded || (box.Caption == seen.Box.Caption && box.Text == seen.Box.Text);
    Dismissals.push_back(seen);
}

LRESULT CALLBACK SentHook(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT *sent = reinterpret_cast<const CWPSTRUCT *>(lParam);
    if (code == HC_ACTION)
        SeeOk(sent->hwnd, sent->message, sent->wParam);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK PostedHook(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG *posted = reinterpret_cast<const MSG *>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE)
        SeeOk(posted->hwnd, posted->message, posted->wParam);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(BoxCatcherTest, RecordsEachBoxBeforeItsOk)
{
    BoxCatcher catcher;
    Catcher = &catcher;
    Dismissals.clear();
    HHOOK sent = SetWindowsHookExA(WH_CALLWNDPROC, SentHook, nullptr, GetCurrentThreadId());
    HHOOK posted = SetWindowsHookExA(WH_GETMESSAGE, PostedHook, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(sent && posted);

    // Two boxes one right after the other, each looked for the moment it
    // has closed.
    const ScreenBox shown[] = {{"First box", "One line"}, {"Second box", "A message\n\nand its hint"}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(IDOK, MessageBoxA(nullptr, shown[i].Text.c_str(), shown[i].Caption.c_str(), MB_OK));
        std::vector<ScreenBox> boxes = catcher.Boxes();
        ASSERT_EQ(i + 1, boxes.size()) << "right after box " << i << " closed";
        EXPECT_EQ(shown[i].Caption, boxes[i].Caption);
        EXPECT_EQ(shown[i].Text, boxes[i].Text);
    }
    UnhookWindowsHookEx(sent);
    UnhookWindowsHookEx(posted);

    ASSERT_EQ(2u, Dismissals.size()) << "each box took one OK";
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(shown[i].Caption, Dismissals[i].Box.Caption);
        EXPECT_EQ(shown[i].Text, Dismissals[i].Box.Text);
        EXPECT_TRUE(Dismissals[i].Recorded) << "box " << i << " was dismissed before it was recorded";
    }
}

}  // namespace
