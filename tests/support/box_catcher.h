// Sees the program's message boxes: the calls made through MessageBoxA of
// the table of the platform's calls
// (with their exact style flags) and the boxes that really appeared on the
// screen (caption and text read from the window, then dismissed with OK).
#pragma once
#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/box_window.h"

struct BoxCall {
    HWND Owner;
    std::string Text;
    std::string Caption;
    UINT Style;
};

struct ScreenBox {
    std::string Caption;
    std::string Text;
    RECT Frame = {};  // where the box stood on the screen
};

class BoxCatcher {
public:
    // Watches the top-level windows of processId (this process by default).
    // Installs the MessageBoxA recorder only for this process.
    explicit BoxCatcher(DWORD processId = GetCurrentProcessId());
    ~BoxCatcher();

    std::vector<BoxCall> Calls();
    // Every box is in here before the catcher dismisses it, so it is
    // already listed when the code that showed it carries on.
    std::vector<ScreenBox> Boxes();

    // Waits up to timeoutMs for at least count boxes to have been seen.
    bool WaitForBoxes(size_t count, DWORD timeoutMs = 10000);

private:
    static int WINAPI Record(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
    void Watch();

    DWORD processId_;
    bool stop_ = false;
    std::mutex mutex_;
    std::vector<ScreenBox> boxes_;
    std::thread watcher_;
};

// While a box of a watched process is up, before it is dismissed, wait is
// called on the watching thread with what the box says (as a person takes
// their time to read it): a test can do meanwhile what another program
// would. Null: boxes are dismissed at once.
void WhileAScreenBoxIsUp(const std::function<void(const ScreenBox &box)> &wait);

// The text of a message box window, read from its static text control.
std::string MessageBoxText(HWND box);
