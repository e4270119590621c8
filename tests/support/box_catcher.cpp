// Catching the program's message boxes: the calls through the table of the
// platform's calls (MessageBoxA)
// and the boxes that appear on the screen, each dismissed.
#include "support/box_catcher.h"

#include <algorithm>

#include "common/messages.h"
#include "common/platform.h"
#include "support/box_window.h"

static BoxCatcher *Active;
static std::mutex WaitMutex;
static std::function<void(const ScreenBox &box)> WaitForReader;

void WhileAScreenBoxIsUp(const std::function<void(const ScreenBox &box)> &wait)
{
    std::lock_guard<std::mutex> lock(WaitMutex);
    WaitForReader = wait;
}
static std::mutex CallsMutex;
static std::vector<BoxCall> RecordedCalls;

// Reads a window's text through WM_GETTEXT, which works across processes;
// false when the window does not answer (it is gone, or hangs).
static bool ReadWindowText(HWND window, std::string *text)
{
    char buffer[4096] = "";
    bool read = SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer),
                                    SMTO_ABORTIFHUNG, 5000, nullptr) != 0;
    *text = buffer;
    return read;
}

std::string MessageBoxText(HWND box)
{
    std::string text;
    ReadWindowText(GetDlgItem(box, MessageBoxTextId), &text);
    return text;
}

BoxCatcher::BoxCatcher(DWORD processId) : processId_(processId)
{
    if (processId == GetCurrentProcessId()) {
        Active = this;
        std::lock_guard<std::mutex> lock(CallsMutex);
        RecordedCalls.clear();
        Platform.MessageBoxA = Record;
    }
    watcher_ = std::thread([this] { Watch(); });
}

BoxCatcher::~BoxCatcher()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    watcher_.join();
    if (Active == this) {
        Active = nullptr;
        Platform.MessageBoxA = Win32Platform.MessageBoxA;
    }
}

int WINAPI BoxCatcher::Record(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    {
        std::lock_guard<std::mutex> lock(CallsMutex);
        RecordedCalls.push_back({owner, text ? text : "", caption ? caption : "", style});
    }
    return Win32Platform.MessageBoxA(owner, text, caption, style);
}

std::vector<BoxCall> BoxCatcher::Calls()
{
    std::lock_guard<std::mutex> lock(CallsMutex);
    return RecordedCalls;
}

std::vector<ScreenBox> BoxCatcher::Boxes()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return boxes_;
}

bool BoxCatcher::WaitForBoxes(size_t count, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (boxes_.size() >= count)
                return true;
        }
        Sleep(20);
    }
    return false;
}

// The process's visible message boxes. The system is asked for the dialogs
// alone (the class "#32770"), and only they for their process: the watch
// looks every 20 ms for the whole of a run.
static std::vector<HWND> VisibleBoxesOf(DWORD processId)
{
    std::vector<HWND> boxes;
    for (HWND window = FindWindowExA(nullptr, nullptr, "#32770", nullptr); window;
         window = FindWindowExA(nullptr, window, "#32770", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && IsWindowVisible(window) && IsMessageBox(window))
            boxes.push_back(window);
    }
    return boxes;
}

// Caption and text of a box, or false when either cannot be read (the box
// closed meanwhile) or both are still empty (under Wine a box can be found
// before they are set): it is read again on the next round.
static bool ReadBox(HWND box, ScreenBox *seen)
{
    if (!ReadWindowText(box, &seen->Caption) || !ReadWindowText(GetDlgItem(box, MessageBoxTextId), &seen->Text) ||
        !GetWindowRect(box, &seen->Frame))
        return false;
    return !seen->Caption.empty() || !seen->Text.empty();
}

void BoxCatcher::Watch()
{
    std::vector<HWND> handled;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_)
                return;
        }
        // A box that is gone is forgotten, so that a later box with the
        // same handle is read too.
        handled.erase(std::remove_if(handled.begin(), handled.end(), [](HWND box) { return !IsWindow(box); }),
                      handled.end());
        for (HWND box : VisibleBoxesOf(processId_)) {
            if (std::find(handled.begin(), handled.end(), box) != handled.end())
                continue;
            ScreenBox seen;
            if (!ReadBox(box, &seen))
                continue;
            // Recorded before it is dismissed: whoever waits for the box to
            // close finds it in Boxes() at once.
            {
                std::lock_guard<std::mutex> lock(mutex_);
                boxes_.push_back(seen);
            }
            handled.push_back(box);
            std::function<void(const ScreenBox &box)> wait;
            {
                std::lock_guard<std::mutex> lock(WaitMutex);
                wait = WaitForReader;
            }
            if (wait)
                wait(seen);
            // Sent, so that the next round starts only once the box has
            // taken its OK. Wine drops a send that times out: then the OK
            // is posted, to be taken whenever the box's thread gets to it.
            WPARAM ok = MAKEWPARAM(IDOK, BN_CLICKED);
            if (!SendMessageTimeoutA(box, WM_COMMAND, ok, 0, SMTO_NORMAL, 10000, nullptr) && IsWindow(box))
                PostMessageA(box, WM_COMMAND, ok, 0);
        }
        Sleep(20);
    }
}
