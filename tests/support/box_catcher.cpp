#include "support/box_catcher.h"

#include "startup/messages.h"

static BoxCatcher *Active;
static std::mutex CallsMutex;
static std::vector<BoxCall> RecordedCalls;

// A message box's text is the static control with id 0xFFFF.
static const int BoxTextId = 0xFFFF;

bool IsMessageBox(HWND window)
{
    char className[16];
    if (!GetClassNameA(window, className, sizeof className) || lstrcmpA(className, "#32770") != 0)
        return false;
    return GetDlgItem(window, BoxTextId) != nullptr && GetDlgItem(window, IDOK) != nullptr;
}

std::string MessageBoxText(HWND box)
{
    HWND text = GetDlgItem(box, BoxTextId);
    char buffer[4096] = "";
    SendMessageTimeoutA(text, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000,
                        nullptr);
    return buffer;
}

BoxCatcher::BoxCatcher(DWORD processId) : processId_(processId)
{
    if (processId == GetCurrentProcessId()) {
        Active = this;
        std::lock_guard<std::mutex> lock(CallsMutex);
        RecordedCalls.clear();
        ShowMessageBox = Record;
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
        ShowMessageBox = MessageBoxA;
    }
}

int WINAPI BoxCatcher::Record(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    {
        std::lock_guard<std::mutex> lock(CallsMutex);
        RecordedCalls.push_back({owner, text ? text : "", caption ? caption : "", style});
    }
    return MessageBoxA(owner, text, caption, style);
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

struct FoundBoxes {
    DWORD ProcessId;
    std::vector<HWND> Windows;
};

static BOOL CALLBACK CollectBox(HWND window, LPARAM context)
{
    auto *found = reinterpret_cast<FoundBoxes *>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == found->ProcessId && IsWindowVisible(window) && IsMessageBox(window))
        found->Windows.push_back(window);
    return TRUE;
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
        FoundBoxes found{processId_, {}};
        EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&found));
        for (HWND box : found.Windows) {
            bool seen = false;
            for (HWND old : handled)
                seen = seen || old == box;
            if (seen && IsWindow(box))
                continue;
            char caption[256] = "";
            SendMessageTimeoutA(box, WM_GETTEXT, sizeof caption, reinterpret_cast<LPARAM>(caption),
                                SMTO_ABORTIFHUNG, 5000, nullptr);
            ScreenBox seenBox{caption, MessageBoxText(box)};
            // Under Wine a box can be found before its caption and text are
            // set: read it again on the next round.
            if (seenBox.Caption.empty() && seenBox.Text.empty())
                continue;
            handled.push_back(box);
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            std::lock_guard<std::mutex> lock(mutex_);
            boxes_.push_back(seenBox);
        }
        Sleep(20);
    }
}
