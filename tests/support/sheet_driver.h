// Drives the real configuration window the way a user would: the sheet runs
// modally on the calling thread, as in the program, while a script on a
// second thread changes tabs, picks list entries, clicks and presses the
// sheet's buttons through window messages, and reads what the user would
// see. Header-only, so that kst_probe scenarios can drive a sheet too.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/box_window.h"
#include "ui/property_sheet.h"
#include "ui/sheet_state.h"

class SheetDriver {
public:
    enum { TimeoutMs = 15000 };

    // Runs RunPropertySheet here and script on a second thread once the
    // sheet is up. A script that leaves the sheet open has it cancelled.
    // Returns RunPropertySheet's result.
    static int Run(const std::function<void(SheetDriver &)> &script)
    {
        SheetDriver driver;
        State &state = Shared();
        state.Thread = GetCurrentThreadId();
        state.Ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        state.Closed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        state.Flushed = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        state.BoxGone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        state.OpenBoxes.clear();
        HHOOK cbt = SetWindowsHookExA(WH_CBT, WatchWindows, nullptr, state.Thread);
        HHOOK messages = SetWindowsHookExA(WH_GETMESSAGE, WatchMessages, nullptr, state.Thread);

        std::thread worker([&] {
            HANDLE either[] = {state.Ready, state.Closed};
            if (WaitForMultipleObjects(2, either, FALSE, TimeoutMs) != WAIT_OBJECT_0)
                return;
            script(driver);
            if (WaitForSingleObject(state.Closed, 0) == WAIT_TIMEOUT)
                PostMessageA(SheetState.SheetWindow, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        });
        int result = RunPropertySheet();
        SetEvent(state.Closed);
        worker.join();

        UnhookWindowsHookEx(messages);
        UnhookWindowsHookEx(cbt);
        for (HANDLE *event : {&state.Ready, &state.Closed, &state.Flushed, &state.BoxGone}) {
            CloseHandle(*event);
            *event = nullptr;
        }
        return result;
    }

    HWND Sheet() const { return SheetState.SheetWindow; }

    // The tab control's page, as PSM_SETCURSEL makes it current.
    void ShowPage(int index)
    {
        SendMessageA(SheetState.SheetWindow, PSM_SETCURSEL, (WPARAM)index, 0);
        Flush();
    }
    HWND Page() const { return (HWND)SendMessageA(SheetState.SheetWindow, PSM_GETCURRENTPAGEHWND, 0, 0); }
    HWND Control(int id) const { return GetDlgItem(Page(), id); }

    // A list choice as the user makes it: the list changes, then the page
    // hears CBN_SELCHANGE.
    void Choose(int listId, int position)
    {
        HWND list = Control(listId);
        SendMessageA(list, CB_SETCURSEL, (WPARAM)position, 0);
        SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(listId, CBN_SELCHANGE), (LPARAM)list);
        Flush();
    }
    void Click(int id)
    {
        SendMessageA(Control(id), BM_CLICK, 0, 0);
        Flush();
    }
    // A key pressed and let go on a control that has the keyboard focus,
    // as the dialog gives it: the control itself acts on the key and
    // tells the page what it wants to.
    void Key(int id, UINT key)
    {
        HWND control = Control(id);
        SendMessageA(Page(), WM_NEXTDLGCTL, (WPARAM)control, TRUE);
        UINT scan = MapVirtualKeyA(key, 0);
        SendMessageA(control, WM_KEYDOWN, key, (LPARAM)(1 | scan << 16));
        SendMessageA(control, WM_KEYUP, key, (LPARAM)(1 | scan << 16 | 0xC0000000u));
        // What the control redraws it draws once the sheet's loop has no
        // other message; a trackbar tells its page about a new position
        // only while it draws.
        for (DWORD waited = 0; GetUpdateRect(control, nullptr, FALSE) && waited < TimeoutMs; waited += 10)
            Sleep(10);
        Flush();
    }
    // PSBTN_OK, PSBTN_APPLYNOW or PSBTN_CANCEL.
    void Press(int button)
    {
        SendMessageA(SheetState.SheetWindow, PSM_PRESSBUTTON, (WPARAM)button, 0);
        // A sent message runs inside the sheet loop's GetMessage, which
        // looks at whether the sheet has ended only once it returns a posted
        // message: give it one.
        PostThreadMessageA(Shared().Thread, WM_NULL, 0, 0);
        Flush();
    }

    // Lets everything posted to the sheet's thread run, including what
    // runs after a message box it shows has been dismissed.
    void Flush()
    {
        State &state = Shared();
        for (;;) {
            if (WaitForSingleObject(state.Closed, 0) == WAIT_OBJECT_0)
                return;
            if (!PostMessageA(SheetState.SheetWindow, WM_NULL, FlushMark, FlushMark))
                return;
            HANDLE either[] = {state.Flushed, state.Closed};
            if (WaitForMultipleObjects(2, either, FALSE, TimeoutMs) != WAIT_OBJECT_0)
                return;
            if (OpenBoxCount() == 0)
                return;
            // A box is up: what called it has not finished yet.
            HANDLE gone[] = {state.BoxGone, state.Closed};
            if (WaitForMultipleObjects(2, gone, FALSE, TimeoutMs) != WAIT_OBJECT_0)
                return;
        }
    }

    std::string Text(int id) const
    {
        char text[2048] = "";
        GetWindowTextA(Control(id), text, sizeof text);
        return text;
    }
    std::vector<std::string> Entries(int listId) const
    {
        std::vector<std::string> entries;
        HWND list = Control(listId);
        int count = (int)SendMessageA(list, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            char text[1024] = "";
            SendMessageA(list, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
            entries.push_back(text);
        }
        return entries;
    }
    int Selection(int listId) const { return (int)SendMessageA(Control(listId), CB_GETCURSEL, 0, 0); }
    int Position(int trackbarId) const { return (int)SendMessageA(Control(trackbarId), TBM_GETPOS, 0, 0); }
    bool Enabled(int id) const { return IsWindowEnabled(Control(id)) != FALSE; }
    bool Checked(int id) const { return SendMessageA(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    bool ApplyEnabled() const { return IsWindowEnabled(GetDlgItem(SheetState.SheetWindow, ApplyButtonId)) != FALSE; }
    bool Open() const { return WaitForSingleObject(Shared().Closed, 0) == WAIT_TIMEOUT; }
    // Leaves the sheet to someone else (a person, a screenshot script).
    void WaitUntilClosed(DWORD timeoutMs) const { WaitForSingleObject(Shared().Closed, timeoutMs); }

private:
    enum : WPARAM { FlushMark = 0x4B535446 };
    // The Apply button's control id in the common controls' own template of
    // a property sheet; <prsht.h> has no name for it.
    enum { ApplyButtonId = 0x3021 };

    struct State {
        DWORD Thread = 0;
        HANDLE Ready = nullptr, Closed = nullptr, Flushed = nullptr, BoxGone = nullptr;
        CRITICAL_SECTION Lock;
        std::vector<HWND> OpenBoxes;
        State() { InitializeCriticalSection(&Lock); }
    };
    static State &Shared()
    {
        static State state;
        return state;
    }

    static size_t OpenBoxCount()
    {
        State &state = Shared();
        EnterCriticalSection(&state.Lock);
        size_t count = state.OpenBoxes.size();
        LeaveCriticalSection(&state.Lock);
        return count;
    }

    // Sees message boxes come and go on the sheet's thread.
    static LRESULT CALLBACK WatchWindows(int code, WPARAM wParam, LPARAM lParam)
    {
        State &state = Shared();
        HWND window = (HWND)wParam;
        if (code == HCBT_ACTIVATE) {
            // The sheet is a dialog of the same class.
            if (window != SheetState.SheetWindow && IsMessageBox(window)) {
                EnterCriticalSection(&state.Lock);
                bool known = false;
                for (HWND box : state.OpenBoxes)
                    known = known || box == window;
                if (!known)
                    state.OpenBoxes.push_back(window);
                LeaveCriticalSection(&state.Lock);
            }
        } else if (code == HCBT_DESTROYWND) {
            EnterCriticalSection(&state.Lock);
            for (size_t i = 0; i < state.OpenBoxes.size(); ++i) {
                if (state.OpenBoxes[i] == window) {
                    state.OpenBoxes.erase(state.OpenBoxes.begin() + i);
                    SetEvent(state.BoxGone);
                    break;
                }
            }
            LeaveCriticalSection(&state.Lock);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    // Sees the sheet's loop take its first message once the sheet is up,
    // and each flush mark arrive.
    static LRESULT CALLBACK WatchMessages(int code, WPARAM wParam, LPARAM lParam)
    {
        const MSG *message = (const MSG *)lParam;
        if (SheetState.SheetWindow != nullptr && IsWindowVisible(SheetState.SheetWindow))
            SetEvent(Shared().Ready);
        if (code == HC_ACTION && wParam == PM_REMOVE && message->message == WM_NULL &&
            message->wParam == FlushMark && message->lParam == (LPARAM)FlushMark)
            SetEvent(Shared().Flushed);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
};
