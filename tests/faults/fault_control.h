// Runs of the fault build of the program inside the test program: each run
// is a thread that enters the program's WinMain with a command line, and
// every platform call it makes of a switch or a save is counted, and may
// be failed once with the error the platform gives for it, or the run
// ended before it as a kill would. When a run's thread ends, the handles
// it left open are closed, as the end of its process would close them.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

enum FaultMode {
    FAULT_NONE,  // every call goes through; the calls are counted
    FAULT_FAIL,  // the call numbered Target fails, once
    FAULT_KILL,  // the run ends before the call numbered Target
};

struct FaultPlan {
    FaultMode Mode = FAULT_NONE;
    int Target = 0;          // from 1, in the order the run makes its counted calls
    bool FromArming = false;  // count only from ArmFaults() on (a window's OK), not from the start
};

// A box the run showed, and whether the run held its turn then.
struct FaultBox {
    std::string Text;
    std::string Caption;
    bool InTurn;
};

struct FaultedRun {
    bool Ended = false;   // the thread ended within the time-out
    bool Killed = false;  // ended at the planned call
    DWORD ExitCode = 0;   // the program's, as WinMain returned it or exit() gave it
    std::vector<std::string> Calls;  // every counted call, described ("RegSetValueExA HKLM\...\Kestrune CurrentDriver")
    std::vector<FaultBox> Boxes;
    int LeftOpen = 0;  // handles the run left open, closed when it ended
};

// The Windows directory the program's runs see, so that they switch DLLs
// in a scratch system and product directory; empty for the real one.
void UseWindowsDirectory(const std::string &directory);

// Starts the counting of a plan made FromArming; called from whileRunning.
void ArmFaults();
// Counts from here on under plan, as if the run had started now: a window
// that survives one apply is armed again for the next.
void ArmFaults(const FaultPlan &plan);
// What the running run has shown and made so far (the calls since it was
// last armed); called from whileRunning while the run waits in its window.
std::vector<FaultBox> BoxesSoFar();
std::vector<std::string> CallsSoFar();

// Runs the program with arguments (after the program's name) as a thread
// of this process under plan. whileRunning, when given, runs on the
// calling thread once the run has started, with the run's thread; it may
// drive the run's window. A run still going after timeoutMs is ended and
// counts as not Ended.
FaultedRun RunFaulted(const std::string &arguments, const FaultPlan &plan = FaultPlan(),
                      const std::function<void(HANDLE thread)> &whileRunning = nullptr, DWORD timeoutMs = 30000);

// While a run shows a box, this is called on its thread (as a person would
// take their time to read it); the box's text is passed. Null: no wait.
void WhileABoxIsShown(const std::function<void(const std::string &text)> &wait);
