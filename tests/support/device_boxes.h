// Checks of the one error box a failed device enumeration shows.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/messages.h"
#include "common/platform.h"
#include "support/box_catcher.h"

// Records the boxes the program asks for without showing them, for tests
// about something else than the box itself.
class BoxRecorder {
public:
    BoxRecorder()
    {
        Recorded().clear();
        Platform.MessageBoxA = Record;
    }
    ~BoxRecorder() { Platform.MessageBoxA = Win32Platform.MessageBoxA; }
    std::vector<BoxCall> Calls() const { return Recorded(); }

private:
    static std::vector<BoxCall> &Recorded()
    {
        static std::vector<BoxCall> calls;
        return calls;
    }
    static int WINAPI Record(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
    {
        Recorded().push_back({owner, text ? text : "", caption ? caption : "", style});
        return IDOK;
    }
};

// Exactly one box was asked for, without owner, as the discovery's error box.
inline void ExpectOneDeviceBox(const std::vector<BoxCall> &calls, const std::string &message, const std::string &hint)
{
    ASSERT_EQ(1u, calls.size()) << "expected only \"" << message << "\"";
    EXPECT_EQ(message + "\n\n" + hint, calls[0].Text);
    EXPECT_EQ("Kestrune Configuration", calls[0].Caption);
    EXPECT_EQ((UINT)(MB_TASKMODAL | MB_ICONERROR), calls[0].Style);
    EXPECT_EQ(nullptr, calls[0].Owner);
}

// The same, and the box appeared on the screen with that text.
inline void ExpectDeviceFailureBox(BoxCatcher &catcher, const std::string &message, const std::string &hint)
{
    ExpectOneDeviceBox(catcher.Calls(), message, hint);
    ASSERT_TRUE(catcher.WaitForBoxes(1));
    EXPECT_EQ(message + "\n\n" + hint, catcher.Boxes()[0].Text);
}

inline void ExpectNoBox(const std::vector<BoxCall> &calls)
{
    EXPECT_TRUE(calls.empty()) << "box shown: " << (calls.empty() ? "" : calls[0].Text);
}
