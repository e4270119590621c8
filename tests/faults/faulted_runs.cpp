// The machine of the runs made in the test program: its directories, its
// registry keys and its helper, taken down and put back between runs.
#include "faults/faulted_runs.h"

#include <commctrl.h>
#include <prsht.h>

#include "common/driver_types.h"
#include "devices/d3d8_probe.h"
#include "devices/d3d9_probe.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "support/file_bytes.h"
#include "support/isolation.h"
#include "support/process.h"
#include "support/program_state.h"
#include "ui/page_table.h"
#include "ui/sheet_state.h"

// Both through one handle on the key: a walk takes the machine down and
// puts it back hundreds of times.
KeyState ReadKey(HKEY root)
{
    // Returned as it stands when the key can't be opened, so a missing key and one that refuses
    // KEY_READ both read as Exists false with no values.
    KeyState state;
    HKEY key;
    if (RegOpenKeyExA(root, SettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return state;
    state.Exists = true;
    char name[256];
    BYTE data[1024];
    for (DWORD i = 0;; ++i) {
        // Both sizes go in as capacities and come back as lengths, so they are set anew on each
        // pass. Left alone, a 4-byte value would make the next one fail as too long and end the
        // loop early.
        DWORD length = sizeof name, size = sizeof data, type = 0;
        if (RegEnumValueA(key, i, name, &length, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        RegValue &value = state.Values[name];
        value.Exists = true;
        value.Type = type;
        // Taken by size, not as a C string, so NULs inside or at the end of the data survive and
        // WriteKey puts back the same bytes.
        value.Data.assign(reinterpret_cast<const char *>(data), size);
    }
    RegCloseKey(key);
    return state;
}

static void WriteKey(HKEY root, const KeyState &state)
{
    // Deleted first, so that values the run added and state doesn't name are gone as well.
    DeleteKeyTree(root, SettingsKeyPath);
    HKEY key;
    // The test of Exists comes before the create: a state without a key must leave no key, not an
    // empty one, because ReadChoice picks its root by whether the user's key exists.
    if (!state.Exists ||
        RegCreateKeyExA(root, SettingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    for (const auto &value : state.Values)
        RegSetValueExA(key, value.first.c_str(), 0, value.second.Type,
                       reinterpret_cast<const BYTE *>(value.second.Data.data()), (DWORD)value.second.Data.size());
    RegCloseKey(key);
}

// Puts each part's length before it, so that neighbouring parts can't run together: "ab" and "c"
// give 2:ab1:c, while "a" and "bc" give 1:a2:bc. The maps are walked in name order, so the order
// in which values or files were made doesn't show.
std::string Machine::Bytes() const
{
    std::string bytes;
    auto add = [&bytes](const std::string &part) { bytes += std::to_string(part.size()) + ':' + part; };
    for (const KeyState *key : {&MachineKey, &UserKey}) {
        add(key->Exists ? "key" : "none");
        for (const auto &value : key->Values) {
            add(value.first);
            add(std::to_string(value.second.Type));
            add(value.second.Data);
        }
    }
    for (const auto &file : Files) {
        add(file.first);
        add(file.second);
    }
    add(std::to_string(Redirection));
    return bytes;
}

// Bounds each message sent to a run's window, so that a hung run can't block the test for good.
// Choose sends three, one of them through Page, and so may take 30 seconds.
enum { WindowTimeoutMs = 10000 };

HWND RunWindow::Page() const
{
    DWORD_PTR page = 0;
    SendMessageTimeoutA(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0, SMTO_NORMAL, WindowTimeoutMs, &page);
    return (HWND)page;
}

// Comes before a Choose or Click on that page's controls, since both look the control up on the
// page that is current at that moment.
void RunWindow::ShowPage(int index)
{
    DWORD_PTR result;
    SendMessageTimeoutA(sheet_, PSM_SETCURSEL, (WPARAM)index, 0, SMTO_NORMAL, WindowTimeoutMs, &result);
}

void RunWindow::Choose(int listId, int position)
{
    HWND page = Page();
    HWND list = GetDlgItem(page, listId);
    DWORD_PTR result;
    SendMessageTimeoutA(list, CB_SETCURSEL, (WPARAM)position, 0, SMTO_NORMAL, WindowTimeoutMs, &result);
    // CB_SETCURSEL sends the parent no notification, so the page would not learn of the new choice
    // without this message.
    SendMessageTimeoutA(page, WM_COMMAND, MAKEWPARAM(listId, CBN_SELCHANGE), (LPARAM)list, SMTO_NORMAL,
                        WindowTimeoutMs, &result);
}

void RunWindow::Click(int id)
{
    DWORD_PTR result;
    // BM_CLICK has the button notify its page before the send returns, so the page's handler has
    // normally finished by then. A handler that opens a modal box holds the send until the box
    // closes or the time is up.
    SendMessageTimeoutA(GetDlgItem(Page(), id), BM_CLICK, 0, 0, SMTO_NORMAL, WindowTimeoutMs, &result);
}

void RunWindow::Press(int button)
{
    PostMessageA(sheet_, PSM_PRESSBUTTON, (WPARAM)button, 0);
}

bool RunWindow::PressAndWait(int button)
{
    DWORD_PTR result;
    SendMessageTimeoutA(sheet_, PSM_PRESSBUTTON, (WPARAM)button, 0, SMTO_NORMAL, WindowTimeoutMs, &result);
    return IsWindow(sheet_) != FALSE;
}

void FaultedRuns::SetUp()
{
    ProgramTest::SetUp();
    std::string scratch = this->scratch()->Path();
    windows_ = scratch + "windows";
    // The empty entry makes the Windows directory itself and has to be first: CreateDirectoryA
    // makes one level only.
    for (const char *dir : {"", "\\system", "\\system32", "\\kestrune"})
        CreateDirectoryA((windows_ + dir).c_str(), nullptr);
    ASSERT_TRUE(MakeScratchInstall(scratch));
    install_ = scratch + "install\\";
    // Kept loaded between runs, which each load and free them as the
    // program does: loading them anew each time costs a run more than its
    // own work does.
    for (std::string library : {std::string("ddraw.dll"), TestProgramDir() + "fake_d3d8.dll",
                                TestProgramDir() + "fake_d3d9.dll"})
        libraries_.push_back(LoadLibraryA(library.c_str()));
    // GetVersion sets the top bit on Windows 95, 98 and Me and leaves it clear on the NT line.
    nt_ = (GetVersion() & 0x80000000u) == 0;
    destination_ = windows_ + (nt_ ? "\\kestrune\\" : "\\system\\");
    // Read here because it needs destination_ and must come before the first run can put a DLL
    // there. ExpectAgreement later uses it to judge a missing DLL.
    originalDll_ = DllExists() ? Dll() : "";
    if (nt_) {
        helper_.reset(new HelperStandIn);
        ASSERT_TRUE(helper_->Available()) << "the slot runs no stand-in for the helper driver";
    }
}

// Undoes SetUp in reverse order: the helper, the libraries, then the base class.
void FaultedRuns::TearDown()
{
    helper_.reset();
    for (HMODULE library : libraries_) {
        if (library)
            FreeLibrary(library);
    }
    WhileABoxIsShown(nullptr);
    ProgramTest::TearDown();
}

FaultedRun FaultedRuns::Run(const std::string &arguments, const FaultPlan &plan,
                            const std::function<void(HANDLE thread)> &whileRunning)
{
    ResetProgramState();
    // Static, so that the characters behind the two c_str() pointers outlive this call. The names
    // are set after ResetProgramState so that the reset can't undo them.
    static const std::string d3d8 = TestProgramDir() + "fake_d3d8.dll", d3d9 = TestProgramDir() + "fake_d3d9.dll";
    D3D8LibraryName = d3d8.c_str();
    D3D9LibraryName = d3d9.c_str();
    // A null value removes the variable from the environment.
    SetEnvironmentVariableA("KST_FAKE_D3D_LOG", nullptr);
    // Written for each run, since a Restore in between may have deleted the key and this value
    // with it.
    WriteString(HKEY_LOCAL_MACHINE, SettingsKeyPath, "InstallLocation", install_);
    CountingSettings settings;
    settings.WindowsDirectory = windows_;
    settings.WaitBoundMs = turnWaitMs_;
    return RunFaulted(arguments, plan, settings, whileRunning);
}

HWND FaultedRuns::WaitForSheet(HANDLE thread)
{
    // The wait on the thread is also the 5 ms pause between looks. Once the thread has ended the
    // loop stops and null tells RunWithWindow to skip its script.
    while (WaitForSingleObject(thread, 5) == WAIT_TIMEOUT) {
        HWND sheet = SheetState.SheetWindow;
        if (sheet && IsWindowVisible(sheet))
            return sheet;
    }
    return nullptr;
}

FaultedRun FaultedRuns::RunWithWindow(const std::string &arguments, const FaultPlan &plan,
                                      const std::function<void(RunWindow &window)> &script)
{
    return Run(arguments, plan, [&](HANDLE thread) {
        HWND sheet = WaitForSheet(thread);
        if (!sheet)
            return;
        RunWindow window(sheet);
        script(window);
    });
}

FaultedRun FaultedRuns::RunAndCancel(const FaultPlan &plan)
{
    return RunWithWindow("", plan, [](RunWindow &window) { window.Press(PSBTN_CANCEL); });
}

FaultedRun FaultedRuns::RunOkOnMain(int driverEntry, FaultPlan plan)
{
    // Together with ArmFaults below this starts the plan's count late. Arming sooner would count
    // the calls made while the window opens and the list changes; arming after Press could miss
    // the first calls of the OK, which the run handles on its own thread.
    plan.FromArming = true;
    return RunWithWindow("", plan, [driverEntry](RunWindow &window) {
        window.ShowPage(SettingsPageIndex);
        window.Choose(IDC_DRIVER_LIST, driverEntry);
        ArmFaults();
        window.Press(PSBTN_OK);
    });
}

Machine FaultedRuns::Prepare(const char *arguments)
{
    if (arguments) {
        FaultedRun before = Run(arguments);
        // EXPECT rather than ASSERT, which can't be used in a function that returns a value. The
        // machine is captured even if this fails.
        EXPECT_EQ(0u, before.ExitCode) << "the run that prepares the machine: " << arguments;
    }
    return Capture();
}

// Takes the same four parts that Restore puts back and Bytes writes out; a new part of Machine
// belongs in all three.
Machine FaultedRuns::Capture()
{
    Machine machine;
    machine.MachineKey = ReadKey(HKEY_LOCAL_MACHINE);
    machine.UserKey = ReadKey(HKEY_CURRENT_USER);
    for (const std::string &name : ListDir(destination_))
        machine.Files[name] = ReadBytes(destination_ + name);
    machine.Redirection = Redirection();
    return machine;
}

// With equal counts, finding each value of one in other is enough, and no search the other way is
// needed. The type counts too: the same four bytes as REG_DWORD and as REG_BINARY differ.
static bool SameKey(const KeyState &one, const KeyState &other)
{
    if (one.Exists != other.Exists || one.Values.size() != other.Values.size())
        return false;
    for (const auto &value : one.Values) {
        auto found = other.Values.find(value.first);
        if (found == other.Values.end() || found->second.Type != value.second.Type ||
            found->second.Data != value.second.Data)
            return false;
    }
    return true;
}

// When now is given it must be captured after the last change to the machine, because a part that
// matches in it is not touched.
void FaultedRuns::Restore(const Machine &machine, const Machine *now)
{
    if (!now || !SameKey(now->MachineKey, machine.MachineKey))
        WriteKey(HKEY_LOCAL_MACHINE, machine.MachineKey);
    if (!now || !SameKey(now->UserKey, machine.UserKey))
        WriteKey(HKEY_CURRENT_USER, machine.UserKey);
    // One differing file rewrites the whole directory. Deleting first removes files that machine
    // doesn't have.
    if (!now || now->Files != machine.Files) {
        for (const std::string &name : ListDir(destination_))
            DeleteFileA((destination_ + name).c_str());
        for (const auto &file : machine.Files)
            WriteBytes(destination_ + file.first, file.second);
    }
    if (helper_ && (!now || now->Redirection != machine.Redirection)) {
        // Back to the defaults first, then on only if the captured value was nonzero.
        helper_->Configure(HelperStandIn::Defaults());
        if (machine.Redirection)
            helper_->SwitchRedirectionOn();
    }
}

std::string FaultedRuns::Dll()
{
    return ReadBytes(destination_ + "opengl32.dll");
}

bool FaultedRuns::DllExists()
{
    return PathExists(destination_ + "opengl32.dll");
}

std::string FaultedRuns::DllFor(uint32_t type, const Machine &before)
{
    if (nt_ && type == DRIVER_DISABLED) {
        auto dll = before.Files.find("opengl32.dll");
        return dll == before.Files.end() ? "" : dll->second;
    }
    return VariantBytes(type);
}

DWORD FaultedRuns::SavedDriver()
{
    return AsDword(ReadValue(HKEY_LOCAL_MACHINE, SettingsKeyPath, "CurrentDriver"));
}

DWORD FaultedRuns::ReadChoice()
{
    // The key's existence alone decides. A user's key without CurrentDriver gives DRIVER_DX8
    // below, even when the machine's key names another driver.
    HKEY root = KeyExists(HKEY_CURRENT_USER, SettingsKeyPath) ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    RegValue value = ReadValue(root, SettingsKeyPath, "CurrentDriver");
    return value.Exists && value.Data.size() == 4 ? AsDword(value) : (DWORD)DRIVER_DX8;
}

// A run that only opened its window cannot mend a machine's key that a
// save before it could not reach; one that saved has written it.
void FaultedRuns::ExpectAgreement(const std::string &when, bool saved, bool leftovers)
{
    // The message below may call files.back(): it is built only when the check fails, and the
    // check holds for an empty list.
    std::vector<std::string> files = ListDir(destination_);
    if (leftovers)
        EXPECT_TRUE(files.empty() || files == std::vector<std::string>{"opengl32.dll"})
            << when << ": " << files.size() << " files beside the DLL, the last " << files.back();
    // No run has configured the machine yet (the next is a first start):
    // nothing of the product's is in effect.
    HKEY root = KeyExists(HKEY_CURRENT_USER, SettingsKeyPath) ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    if (!ReadValue(root, SettingsKeyPath, "FirstTime").Exists) {
        if (nt_)
            EXPECT_EQ(0u, Redirection()) << when << ": the redirection on, with nothing configured";
        return;
    }
    DWORD driver = ReadChoice();
    // Stops the check here, before an unknown number reaches VariantBytes. ASSERT leaves only this
    // function; the calling test goes on.
    ASSERT_LE(driver, 3u) << when;
    if (saved) {
        RegValue machine = ReadValue(HKEY_LOCAL_MACHINE, SettingsKeyPath, "CurrentDriver");
        ASSERT_TRUE(machine.Exists && machine.Data.size() == 4) << when << ": no choice in the machine's key";
        // Tells something only when the user's key exists; otherwise ReadChoice read this same
        // value.
        EXPECT_EQ(driver, AsDword(machine)) << when << ": the user's copy names another choice";
    }
    if (nt_) {
        // With the product disabled only the redirection is checked, since the DLL may stay in its
        // directory.
        EXPECT_EQ(driver != DRIVER_DISABLED ? 1u : 0u, Redirection()) << when << ": the redirection for choice " << driver;
        if (driver != DRIVER_DISABLED)
            EXPECT_EQ(VariantBytes(driver), Dll()) << when;
    } else if (driver == DRIVER_DISABLED && !DllExists()) {
        // The product off and the machine's own DLL in place: this machine
        // had none before the product was first put in place.
        EXPECT_TRUE(originalDll_.empty()) << when << ": no opengl32.dll with the product off";
    } else {
        // Also reached when the product is off and a DLL is present, which must then equal
        // VariantBytes for DRIVER_DISABLED.
        EXPECT_EQ(VariantBytes(driver), Dll()) << when;
    }
}

int FaultedRuns::CallNumber(const std::vector<std::string> &calls, const std::string &prefix, int nth)
{
    for (size_t i = 0; i < calls.size(); ++i) {
        // nth is lowered only on a match, as && skips it otherwise. For the calls "A1", "B", "A2"
        // with prefix "A" and nth 2, it reaches 0 at index 2 and the result is 3. An nth of 0 or
        // less never gets to 0 by counting down, so the result is 0.
        if (calls[i].compare(0, prefix.size(), prefix) == 0 && --nth == 0)
            return (int)i + 1;
    }
    return 0;
}
