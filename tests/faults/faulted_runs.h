// The machine that the runs made inside the test program work on: the isolated registry, a Windows directory of its own with its
// system and product directories, an installation registered under
// "InstallLocation", the stand-in helper driver on 2000/XP, and the fake
// Direct3D run-times in place of the system's. What one run leaves can be
// taken down and put back, and checked for agreement.
#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "faults/fault_control.h"
#include "support/helper_standin.h"
#include "support/program_test.h"

// The settings key's values under one root, by name; no key at all is
// told apart from a key without values.
struct KeyState {
    bool Exists = false;
    std::map<std::string, RegValue> Values;
};

// What one run leaves for the next.
struct Machine {
    KeyState MachineKey, UserKey;
    std::map<std::string, std::string> Files;  // of the DLL's directory, by name
    DWORD Redirection = 0;

    // The whole machine as bytes, to tell two apart.
    std::string Bytes() const;
};

// The open window of a run, driven from the test's thread as a user would:
// tabs, list choices, clicks and the sheet's buttons, through messages.
class RunWindow {
public:
    explicit RunWindow(HWND sheet) : sheet_(sheet) {}
    HWND Sheet() const { return sheet_; }
    HWND Page() const;
    void ShowPage(int index);
    void Choose(int listId, int position);  // the list changes, then the page hears CBN_SELCHANGE
    void Click(int id);
    void Press(int button);  // posted: an OK ends the run while the test goes on
    // Sent, so that an Apply is done when it returns; false when the run
    // ended in it.
    bool PressAndWait(int button);

private:
    HWND sheet_;
};

class FaultedRuns : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A run of the program as its own process would make it: the program's
    // state as at its start, the installation registered, the fake Direct3D
    // run-times in place of the system's (no call of theirs is counted).
    FaultedRun Run(const std::string &arguments, const FaultPlan &plan = FaultPlan(),
                   const std::function<void(HANDLE thread)> &whileRunning = nullptr);
    // An interactive run whose window, once open, script drives and ends
    // (with OK or Cancel); script is not called when the run ends before
    // its window opens.
    FaultedRun RunWithWindow(const std::string &arguments, const FaultPlan &plan,
                             const std::function<void(RunWindow &window)> &script);
    // An interactive start whose window is cancelled as soon as it opens.
    FaultedRun RunAndCancel(const FaultPlan &plan = FaultPlan());
    // An interactive run whose Main page chooses the driver list's entry
    // and whose OK is pressed, with plan counted from the OK.
    FaultedRun RunOkOnMain(int driverEntry, FaultPlan plan);
    // The run that prepares a machine (nothing for null), and the machine.
    Machine Prepare(const char *arguments);

    Machine Capture();
    // Puts machine back; with now, the machine as it is, only what differs.
    void Restore(const Machine &machine, const Machine *now = nullptr);

    std::string Dll();
    bool DllExists();
    // The DLL in place once type is put in place from before; on 2000/XP
    // disabling keeps the DLL there and switches the redirection off.
    std::string DllFor(uint32_t type, const Machine &before);
    // The saved choice in the machine's key, which every later reader reads.
    DWORD SavedDriver();
    // The choice a run reads: the user's key when there is one (a value
    // missing there keeps its default), else the machine's.
    DWORD ReadChoice();
    DWORD Redirection() { return helper_ ? helper_->Report().Redirection : 0; }

    // The DLL in place and the redirection are the choice a run reads, and
    // (with leftovers) nothing is left beside the DLL. After a run that
    // saved, the machine's key names that choice too.
    void ExpectAgreement(const std::string &when, bool saved, bool leftovers = true);

    // The number (from 1) of the nth call of calls that begins with prefix;
    // 0 when there is none.
    static int CallNumber(const std::vector<std::string> &calls, const std::string &prefix, int nth = 1);

    std::string windows_, install_, destination_;
    std::string originalDll_;  // the DLL in place before any run: the machine's own (none here)
    bool nt_ = false;
    // How long a run's wait may last at the most; a test shortens it to
    // see a run that waits in vain for its turn.
    DWORD turnWaitMs_ = INFINITE;
    std::unique_ptr<HelperStandIn> helper_;

private:
    static HWND WaitForSheet(HANDLE thread);
    std::vector<HMODULE> libraries_;
};

// The settings as the key under root holds them.
KeyState ReadKey(HKEY root);
