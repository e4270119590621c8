// End-to-end runs of the real Kestrune.exe under Wine, as a user or a
// script would start it: the Windows version chosen per run, an installation
// registered under "InstallLocation", the stand-in helper driver for the
// NT 5 runs, and the machine's real registry and files, which each test
// cleans before and after itself.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/helper_standin.h"
#include "support/process.h"
#include "support/program_test.h"
#include "support/registry.h"

extern const char SettingsKey[];       // "Software\Vantrel Software\Kestrune"
extern const char InstallDirectory[];  // the demo installation, with blanks in its path

struct KestruneRun {
    std::string Version = "winxp";  // the Windows that Kestrune.exe sees
    std::string Arguments;          // after the program path
    std::string Program;            // the exe to start; the built Kestrune.exe by default
    bool QuoteProgram = true;       // quote the program path in the command line
    // The whole command line, when given: the program path and Arguments
    // are then not used for it (the program started is still Program).
    std::string CommandLine;
    std::string Directory;  // the current directory; the installation by default
    std::vector<std::pair<std::string, const char *>> Environment;  // changes to the environment
    // System DLLs that fail to load for this run ("ddraw", "d3d9"). Wine reads
    // WINEDLLOVERRIDES only from the environment a program is started with
    // from outside Wine, so the per-program registry setting is used.
    std::vector<std::string> DisabledDlls;
    // System DLLs for which Wine takes a DLL of the tests' own of that name
    // before its own ("ddraw"; native, then builtin), set the same way:
    // the file a SystemDllInPlace put in the system directory, or a
    // stand-in beside the program that the program must pass over.
    std::vector<std::string> NativeDlls;
    DWORD TimeoutMs = 60000;
    // Called once the process has started, with its id: may drive its
    // window. The run waits for the process to end afterwards.
    std::function<void(DWORD processId)> WhileRunning;
    // When given, receives the process and every process it starts.
    ProcessLog *Log = nullptr;
};

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ChildRun Run(const KestruneRun &run);
    ChildRun Run(const std::string &version, const std::string &arguments);
    // Starts one run of the built program for each of the arguments, all
    // at once, on the given Windows version, and waits until all ended.
    std::vector<ChildRun> RunAtOnce(const std::string &version, const std::vector<std::string> &arguments);
    // Starts each run spacingMs after the one before it, each watched from
    // a thread of its own, and waits until all ended.
    std::vector<ChildRun> RunStaggered(const std::vector<KestruneRun> &runs, DWORD spacingMs);

    // The content of each driver file of the demo installation.
    static std::string FileContent(const char *name);
    // The active "opengl32.dll" for the Windows version ("win98": the system
    // directory; NT: the product directory); empty when there is none.
    std::string ActiveDll(const std::string &version);
    // A settings value as the driver would find it (HKCU first, then HKLM).
    RegValue Setting(const char *name);
    void StoreSetting(const char *name, DWORD value);
    // A first run, so that later runs find settings already saved.
    void SaveAFirstRun(const std::string &version, const std::string &arguments);
    // The machine as a first run with these arguments left it, and the
    // helper then configured with then (which clears its log and switches
    // its redirection off). The first such call from a machine in this
    // process runs the program; a later call from the same machine, the
    // helper set the same, puts back everything that run left instead,
    // which is what the program leaves each time from the same machine (a
    // run made again each time left the same, key by key and byte by byte,
    // in every test that calls this).
    void StartFromAFirstRun(const std::string &version, const std::string &arguments,
                            const StandInConfig &then = HelperStandIn::Defaults());

    HelperStandIn &Helper() { return *helper_; }

private:
    HelperStandIn *helper_ = nullptr;
};

// A DLL of the tests' own in the system directory under a system DLL's
// name, for as long as this lives: the program loads its system DLLs from
// there only. The system's file is moved aside, which keeps its bytes and
// times, and moved back at the end, so that the slot's system directory is
// the template's again (the slot checks it after every test).
class SystemDllInPlace {
public:
    SystemDllInPlace(const std::string &name, const std::string &replacement);
    ~SystemDllInPlace();
    SystemDllInPlace(const SystemDllInPlace &) = delete;
    SystemDllInPlace &operator=(const SystemDllInPlace &) = delete;

    bool Placed() const { return placed_; }

private:
    std::string path_, aside_;
    bool movedAside_ = false, placed_ = false;
};

// The full path of the built Kestrune.exe, or of the one the environment
// variable KST_KESTRUNE names.
std::string BuiltKestrune();

// Cancels the open configuration window of processId.
void CancelSheet(HWND sheet);
HWND WaitForSheet(DWORD processId);
// A WhileRunning for an interactive run: waits for the window, notes in
// sawSheet whether it came, and cancels it.
std::function<void(DWORD processId)> CancelTheWindow(bool *sawSheet);

// A WhileRunning for an interactive run: waits for the window, chooses the
// driver at listIndex on the Main page (0 DirectX 7 ... 3 disabled), presses
// OK and notes in pressed that it did.
std::function<void(DWORD processId)> ChooseDriverAndPressOk(int listIndex, bool *pressed);

// Whether the box stood wholly on the screen.
::testing::AssertionResult OnTheScreen(const ScreenBox &box);

// Waits up to timeoutMs for condition, checking every 50 ms.
bool Eventually(const std::function<bool()> &condition, DWORD timeoutMs = 20000);

// The number of running processes whose file is exeName.
int CountProcesses(const char *exeName);

// After the run with this log has ended and its processes with it: whether
// it started exactly one other process while it ran (the re-launch), or
// whether it did all in its own process. A run in place leaves the same
// settings and files as a re-launch; only the processes tell them apart.
::testing::AssertionResult ReLaunchedOnce(const ChildRun &run, ProcessLog &log);
::testing::AssertionResult RanInItsOwnProcess(const ChildRun &run, ProcessLog &log);
