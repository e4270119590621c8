// A table of the platform's calls (common/platform.h) that a test installs
// over the program's for the calls of one thread, the run's. It counts each
// call, says what the call is about ("CreateFileA C:\...\opengl32.dx9",
// "RegSetValueExA HKLM\Software\Vantrel Software\Kestrune CurrentDriver"),
// and under a plan makes the call of a number fail with the error the
// platform gives for it, or fail with every later call of its kind on the
// same object (a disk that stays full, a key that stays locked, a helper
// that refuses every request), or ends the run just before it, as a kill
// would. Calls of other threads, the test's own, go through uncounted. The
// table is made from the list of the calls: a call added to the list is
// counted here, or this does not compile.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

enum FaultMode {
    FAULT_NONE,       // every call goes through; the calls are counted
    FAULT_FAIL,       // the call numbered Target fails, once
    FAULT_FAIL_FROM,  // the call numbered Target fails, and so does every later call of its kind on its object
    FAULT_KILL,       // the run ends before the call numbered Target
};

struct FaultPlan {
    FaultMode Mode = FAULT_NONE;
    int Target = 0;           // from 1, in the order the run makes its counted calls
    bool FromArming = false;  // count only from ArmFaults() on (a window's OK), not from the start
};

// A box the run showed, and whether the run held its turn then.
struct FaultBox {
    std::string Text;
    std::string Caption;
    bool InTurn;
};

// What the counted run's calls are given, besides the platform's answers.
struct CountingSettings {
    std::string WindowsDirectory;  // GetWindowsDirectoryA's answer; empty: the platform's own
    DWORD WaitBoundMs = INFINITE;  // no wait lasts longer (a test that keeps the turn)
};

// Installs the counting table for the calls of thread under plan, with the
// settings given. The thread's boxes are recorded and answered with OK,
// and its end of the process (exit) ends the thread alone.
void StartCounting(DWORD thread, const FaultPlan &plan, const CountingSettings &settings = CountingSettings());
// Takes the counting table away (Platform is the platform's own again) and
// closes every handle the thread left open, as the end of its process
// would; the number it closed.
int StopCounting();

// The exit code of a thread that the plan ended.
enum : DWORD { KilledExitCode = 0xDEAD };
bool CountedRunKilled();

// Starts the counting of a plan made FromArming.
void ArmFaults();
// Counts from here on under plan, as if the run had started now: a window
// that survives one apply is armed again for the next.
void ArmFaults(const FaultPlan &plan);
// What the run has made and shown so far (the calls since it was last
// armed).
std::vector<std::string> CallsSoFar();
std::vector<FaultBox> BoxesSoFar();

// While the run shows a box, this is called on its thread (as a person
// would take their time to read it); the box's text is passed. Null: no
// wait.
void WhileABoxIsShown(const std::function<void(const std::string &text)> &wait);
