// Starting the built Kestrune.exe as users and scripts do, with a clean
// machine and a demo installation around every test.
#include "e2e/e2e_support.h"

#include <prsht.h>
#include <stdlib.h>
#include <tlhelp32.h>

#include <algorithm>
#include <thread>

#include "resources/resource.h"

const char SettingsKey[] = "Software\\Vantrel Software\\Kestrune";
// Ends in a backslash: file names are appended to it directly, and RecordMachine has to cut it off
// before walking the folder.
const char InstallDirectory[] = "C:\\Program Files\\Vantrel Kestrune\\";

static const char VendorKey[] = "Software\\Vantrel Software";
// CleanMachine deletes just the "Kestrune" value under these keys and leaves the keys themselves,
// which do not belong to the product.
static const char *const DriverKeys[] = {
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\OpenGLDrivers",
    "Software\\Microsoft\\Windows\\CurrentVersion\\OpenGLDrivers",
};
static const char *const DriverFiles[] = {"opengl32.dx7", "opengl32.dx8", "opengl32.dx9", "opengl32.ms"};

static std::string WindowsDir()
{
    char path[MAX_PATH];
    GetWindowsDirectoryA(path, sizeof path);
    return std::string(path) + "\\";
}

SystemDllInPlace::SystemDllInPlace(const std::string &name, const std::string &replacement)
{
    char directory[MAX_PATH];
    GetSystemDirectoryA(directory, sizeof directory);
    path_ = std::string(directory) + "\\" + name;
    aside_ = path_ + ".kst-aside";
    // MoveFileA fails when the aside name is already taken. Then nothing is copied, Placed()
    // answers false and the destructor leaves both files alone.
    movedAside_ = MoveFileA(path_.c_str(), aside_.c_str()) != 0;
    placed_ = movedAside_ && CopyFileA(replacement.c_str(), path_.c_str(), TRUE) != 0;
}

SystemDllInPlace::~SystemDllInPlace()
{
    // The replacement has to go first, because MoveFileA does not overwrite an existing file. When
    // the copy failed but the move succeeded, the second step alone still restores the system's
    // file.
    if (placed_)
        DeleteFileA(path_.c_str());
    if (movedAside_)
        MoveFileA(aside_.c_str(), path_.c_str());
}

std::string BuiltKestrune()
{
    // KST_KESTRUNE names another build of the program to run instead (the
    // checked one).
    const char *other = getenv("KST_KESTRUNE");
    // A variable that is set but empty counts as unset. The ".." in the default path is resolved
    // later by GetFullPathNameA in PrepareProgram.
    return other && other[0] ? std::string(other) : TestProgramDir() + "..\\Kestrune.exe";
}

std::string EndToEndTest::FileContent(const char *name)
{
    // Different sizes and bytes for each file, so that a wrong copy shows.
    char last = name[strlen(name) - 1];
    // The last character gives both the filler byte and its count: "opengl32.dx7" ends in '7',
    // code 55, so 155 sevens follow the name, "opengl32.dx9" gets 157 nines and "opengl32.ms" 215
    // times 's'. The name must not be empty.
    return std::string("Kestrune test driver file ") + name + std::string(100 + last, last);
}

static void CleanMachine()
{
    // The results of these deletions are not looked at, so a machine that lacks the keys passes
    // through unchanged. What is cleared here must match what RecordMachine reads, or PutBack
    // would leave a difference behind.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        RegDeleteTreeA(root, VendorKey);
        RegDeleteKeyA(root, VendorKey);
    }
    for (const char *key : DriverKeys)
        DeleteValue(HKEY_LOCAL_MACHINE, key, "Kestrune");
    DeleteFileA((WindowsDir() + "system\\opengl32.dll").c_str());
    RemoveTree(WindowsDir() + "kestrune\\");
    RemoveTree(InstallDirectory);
}

// Everything on the machine that CleanMachine clears between tests, where
// the program keeps all it writes: the keys and values under the vendor
// keys, the driver registrations, and the files and directories of the
// installation, the product directory and the system DLL.
struct MachineRecord {
    // Keys are recorded apart from their values, so that a key without values still counts in a
    // comparison and comes back in PutBack.
    struct Key {
        HKEY Root;
        std::string Path;
    };
    struct Value {
        HKEY Root;
        std::string Path, Name;
        RegValue Data;
    };
    struct File {
        std::string Path;
        DWORD Attributes;
        std::string Bytes;  // empty for a directory
    };
    std::vector<Key> Keys;  // each before its subkeys
    std::vector<Value> Values;
    std::vector<File> Files;  // each directory before what it holds

    // The whole record as bytes, to tell two machines apart.
    std::string Bytes() const
    {
        std::string bytes;
        // Each part is preceded by its length, so that neighbouring parts cannot run together:
        // "ab" and "c" give "2:ab1:c", while "a" and "bc" give "1:a2:bc". Without the lengths both
        // would read "abc".
        auto add = [&bytes](const std::string &part) { bytes += std::to_string(part.size()) + ':' + part; };
        for (const Key &key : Keys)
            add(std::to_string(reinterpret_cast<uintptr_t>(key.Root)) + key.Path);
        for (const Value &value : Values) {
            add(std::to_string(reinterpret_cast<uintptr_t>(value.Root)) + value.Path);
            add(value.Name);
            add(std::to_string(value.Data.Type));
            add(value.Data.Data);
        }
        for (const File &file : Files) {
            add(file.Path);
            add(std::to_string(file.Attributes));
            add(file.Bytes);
        }
        return bytes;
    }
};

// Adds the key, then its values, then its subkeys by recursion. A key that does not exist adds
// nothing, which is how its absence shows in the record.
static void RecordKey(HKEY root, const std::string &path, MachineRecord *record)
{
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    record->Keys.push_back({root, path});
    std::vector<std::string> names, subkeys;
    // Holds the longest value name the registry allows, 16383 characters, and its terminator. The
    // buffer is on the stack once per level of the recursion, which suits the shallow trees under
    // the vendor key.
    char name[16384];
    for (DWORD i = 0;; ++i) {
        // Set anew in each round, because the call replaces the buffer size with the length of the
        // name it found.
        DWORD length = sizeof name;
        if (RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subkeys.push_back(name);
    }
    // The names were gathered first, so the key need not stay open while its values are read and
    // its subkeys are walked.
    RegCloseKey(key);
    for (const std::string &value : names)
        record->Values.push_back({root, path, value, ReadValue(root, path.c_str(), value.c_str())});
    for (const std::string &subkey : subkeys)
        RecordKey(root, path + "\\" + subkey, record);
}

// Takes a path without a trailing backslash, since it adds one before each name. It handles a
// single file and a whole directory alike, and a missing path adds nothing.
static void RecordFiles(const std::string &path, MachineRecord *record)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        record->Files.push_back({path, attributes, ReadBytes(path)});
        return;
    }
    record->Files.push_back({path, attributes, ""});
    std::vector<std::string> names = ListDir(path);
    std::sort(names.begin(), names.end());  // the listing's own order is the file system's
    for (const std::string &name : names)
        RecordFiles(path + "\\" + name, record);
}

static MachineRecord RecordMachine()
{
    MachineRecord record;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
        RecordKey(root, VendorKey, &record);
    for (const char *key : DriverKeys) {
        // Read value by value, not through RecordKey, which would also take in what other drivers
        // have registered under the same keys.
        RegValue value = ReadValue(HKEY_LOCAL_MACHINE, key, "Kestrune");
        if (value.Exists)
            record.Values.push_back({HKEY_LOCAL_MACHINE, key, "Kestrune", value});
    }
    RecordFiles(WindowsDir() + "system\\opengl32.dll", &record);
    RecordFiles(WindowsDir() + "kestrune", &record);
    std::string installation = InstallDirectory;
    // Without its last backslash the path becomes "C:\Program Files\Vantrel Kestrune", and the
    // files below it are recorded with a single separator.
    RecordFiles(installation.substr(0, installation.size() - 1), &record);
    return record;
}

// Makes the machine what the record holds, from a clean one.
static void PutBack(const MachineRecord &record)
{
    // Starting clean removes what is on the machine but not in the record; the loops below only
    // add and overwrite.
    CleanMachine();
    for (const MachineRecord::Key &key : record.Keys) {
        HKEY made;
        if (RegCreateKeyExA(key.Root, key.Path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &made, nullptr) ==
            ERROR_SUCCESS)
            RegCloseKey(made);
    }
    for (const MachineRecord::Value &value : record.Values)
        WriteValue(value.Root, value.Path.c_str(), value.Name.c_str(), value.Data.Type, value.Data.Data.data(),
                   (DWORD)value.Data.Data.size());
    // The recorded order puts each directory before its contents, so a file's directory exists by
    // the time the file is written.
    for (const MachineRecord::File &file : record.Files) {
        if (file.Attributes & FILE_ATTRIBUTE_DIRECTORY)
            CreateDirectoryA(file.Path.c_str(), nullptr);
        else
            WriteBytes(file.Path, file.Bytes);
        // Attributes come last, because a file already marked read-only would refuse the write of
        // its bytes.
        SetFileAttributesA(file.Path.c_str(), file.Attributes);
    }
}

// Cleans first as well, for what a run that never reached TearDown left behind. Tests that go
// through several cases also call TearDown and SetUp themselves, to begin each case with a fresh
// machine.
void EndToEndTest::SetUp()
{
    CleanMachine();
    // The installation: the variants, the saved system DLL, and the product
    // directory that the installer makes for Windows 2000/XP.
    CreateDirectoryA(InstallDirectory, nullptr);
    for (const char *name : DriverFiles)
        ASSERT_TRUE(WriteBytes(std::string(InstallDirectory) + name, FileContent(name)));
    CreateDirectoryA((WindowsDir() + "kestrune").c_str(), nullptr);
    WriteString(HKEY_LOCAL_MACHINE, SettingsKey, "InstallLocation", InstallDirectory);
    helper_ = new HelperStandIn;
    ASSERT_TRUE(helper_->Available()) << "the stand-in helper driver is not running in the prefix";
}

void EndToEndTest::TearDown()
{
    delete helper_;
    CleanMachine();
}

// The program's full path; the Windows version and the DLL overrides,
// which Wine takes per program name, set for it.
static std::string PrepareProgram(const KestruneRun &run, std::string *overrides)
{
    std::string program = run.Program.empty() ? BuiltKestrune() : run.Program;
    char full[MAX_PATH];
    GetFullPathNameA(program.c_str(), sizeof full, full, nullptr);
    std::string name = full;
    // Wine looks up its per-program settings by the bare file name, so "C:\build\Kestrune.exe" is
    // set up under "AppDefaults\Kestrune.exe". Programs of the same name in different folders
    // therefore share these settings.
    name = name.substr(name.find_last_of('\\') + 1);
    std::string appDefaults = "Software\\Wine\\AppDefaults\\" + name;
    // This value stays after the run, unlike the overrides, and the next preparation for the same
    // program name overwrites it.
    WriteString(HKEY_CURRENT_USER, appDefaults.c_str(), "Version", run.Version);
    *overrides = appDefaults + "\\DllOverrides";
    // Overrides left by an earlier run that was cut short would otherwise apply to this one too.
    RegDeleteTreeA(HKEY_CURRENT_USER, overrides->c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, overrides->c_str());
    for (const std::string &dll : run.DisabledDlls)
        WriteString(HKEY_CURRENT_USER, overrides->c_str(), dll.c_str(), "");
    // A DLL named in both lists ends up with this setting, since the second write replaces the
    // first.
    for (const std::string &dll : run.NativeDlls)
        WriteString(HKEY_CURRENT_USER, overrides->c_str(), dll.c_str(), "native,builtin");
    return full;
}

static void RemoveOverrides(const std::string &overrides)
{
    RegDeleteTreeA(HKEY_CURRENT_USER, overrides.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, overrides.c_str());
}

// Starts the prepared program as run asks and waits for its end.
static ChildRun RunPrepared(const std::string &full, const KestruneRun &run)
{
    std::string line = run.QuoteProgram ? "\"" + full + "\"" : full;
    if (!run.Arguments.empty())
        line += " " + run.Arguments;
    if (!run.CommandLine.empty())
        line = run.CommandLine;
    // Kept in a local variable because RunWatched gets a bare pointer into it and uses it for the
    // start of the program.
    std::string environment = EnvironmentWith(run.Environment);
    const char *directory = run.Directory.empty() ? InstallDirectory : run.Directory.c_str();
    return RunWatched(full, line, run.TimeoutMs, directory, environment.c_str(), run.WhileRunning, run.Log);
}

ChildRun EndToEndTest::Run(const KestruneRun &run)
{
    std::string overrides;
    std::string full = PrepareProgram(run, &overrides);
    ChildRun result = RunPrepared(full, run);
    // Removed only after RunPrepared has seen the process end, so that DLLs the program loads late
    // still meet the overrides.
    RemoveOverrides(overrides);
    return result;
}

std::vector<ChildRun> EndToEndTest::RunAtOnce(const std::string &version, const std::vector<std::string> &arguments)
{
    KestruneRun run;
    run.Version = version;
    std::string overrides;
    std::string full = PrepareProgram(run, &overrides);
    // Each run from a thread of its own, all let go together.
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Sized before the threads start: each thread writes its own element, so no lock is needed and
    // the vector never moves its contents.
    std::vector<ChildRun> results(arguments.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // The index is captured by value, since the loop goes on changing it. The rest can be
        // captured by reference because the threads are joined before those variables go away.
        threads.emplace_back([&, i] {
            KestruneRun each = run;
            each.Arguments = arguments[i];
            WaitForSingleObject(go, INFINITE);
            results[i] = RunPrepared(full, each);
        });
    }
    SetEvent(go);
    for (std::thread &thread : threads)
        thread.join();
    CloseHandle(go);
    RemoveOverrides(overrides);
    return results;
}

std::vector<ChildRun> EndToEndTest::RunStaggered(const std::vector<KestruneRun> &runs, DWORD spacingMs)
{
    std::vector<std::string> overrides(runs.size());
    std::vector<std::string> programs(runs.size());
    // All runs are prepared before the first one starts. Wine's settings go by program name, so
    // runs that share a name must ask for the same version and DLLs: the last preparation holds
    // for all of them.
    for (size_t i = 0; i < runs.size(); ++i)
        programs[i] = PrepareProgram(runs[i], &overrides[i]);
    std::vector<ChildRun> results(runs.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < runs.size(); ++i) {
        // The first run starts without a delay: three runs spaced by 100 ms start at about 0, 100
        // and 200 ms.
        if (i > 0 && spacingMs > 0)
            Sleep(spacingMs);
        threads.emplace_back([&, i] { results[i] = RunPrepared(programs[i], runs[i]); });
    }
    for (std::thread &thread : threads)
        thread.join();
    // Waits until all runs have ended, because runs of the same program name share one overrides
    // key.
    for (const std::string &each : overrides)
        RemoveOverrides(each);
    return results;
}

ChildRun EndToEndTest::Run(const std::string &version, const std::string &arguments)
{
    KestruneRun run;
    run.Version = version;
    run.Arguments = arguments;
    return Run(run);
}

std::string EndToEndTest::ActiveDll(const std::string &version)
{
    // Any name other than these two counts as NT: "win98" reads "system\opengl32.dll" and "winxp"
    // reads "kestrune\opengl32.dll", both under the Windows directory.
    bool nt = version != "win95" && version != "win98";
    return ReadBytes(WindowsDir() + (nt ? "kestrune\\" : "system\\") + "opengl32.dll");
}

RegValue EndToEndTest::Setting(const char *name)
{
    RegValue value = ReadValue(HKEY_CURRENT_USER, SettingsKey, name);
    return value.Exists ? value : ReadValue(HKEY_LOCAL_MACHINE, SettingsKey, name);
}

void EndToEndTest::StoreSetting(const char *name, DWORD value)
{
    // Setting looks in HKEY_CURRENT_USER first, so a value of the same name there still hides the
    // one stored here.
    WriteDword(HKEY_LOCAL_MACHINE, SettingsKey, name, value);
}

void EndToEndTest::SaveAFirstRun(const std::string &version, const std::string &arguments)
{
    // The assertions below leave only this function when they fail. A caller that depends on the
    // first run has to check HasFatalFailure, as StartFromAFirstRun does.
    ChildRun first = Run(version, arguments);
    ASSERT_EQ(0u, first.ExitCode) << "the first run " << arguments;
    ASSERT_EQ(0u, AsDword(Setting("FirstTime")));
}

namespace {

// A first run of a test, with the machine before it and after it.
struct FirstRun {
    std::string Program, Version, Arguments;
    StandInConfig Helper;
    std::string Before;
    MachineRecord After;
};
std::vector<FirstRun> FirstRuns;

}  // namespace

void EndToEndTest::StartFromAFirstRun(const std::string &version, const std::string &arguments,
                                      const StandInConfig &then)
{
    // The machine is recorded before anything runs, since this state decides whether an earlier
    // run can stand in for a new one.
    std::string program = BuiltKestrune(), before = RecordMachine().Bytes();
    const FirstRun *earlier = nullptr;
    for (const FirstRun &run : FirstRuns) {
        // memcmp also compares padding bytes, where a difference costs no more than another real
        // run. It would compare a pointer by its address, so the configuration should hold its
        // values directly.
        if (run.Program == program && run.Version == version && run.Arguments == arguments &&
            memcmp(&run.Helper, &Helper().Configured(), sizeof run.Helper) == 0 && run.Before == before)
            earlier = &run;
    }
    if (earlier != nullptr) {
        PutBack(earlier->After);
        // Proves that the restored machine reads back exactly as recorded, so that a key or file
        // that could not be put back fails here and not later in the test.
        ASSERT_EQ(earlier->After.Bytes(), RecordMachine().Bytes()) << "the machine as the first run left it";
    } else {
        // Copied before the run, so that the entry holds the configuration the run started with.
        StandInConfig helper = Helper().Configured();
        SaveAFirstRun(version, arguments);
        // A failed first run is not remembered, so the next call runs the program again.
        if (HasFatalFailure())
            return;
        FirstRuns.push_back({program, version, arguments, helper, before, RecordMachine()});
    }
    // Reached on both paths, so the test goes on with the same helper state whether the run was
    // real or put back.
    Helper().Configure(then);
}

HWND WaitForSheet(DWORD processId)
{
    return WaitForWindow(processId, "Vantrel Kestrune Configuration");
}

void CancelSheet(HWND sheet)
{
    // Posted, not sent, so that the caller does not wait while the sheet handles the button and
    // closes.
    PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

std::function<void(DWORD processId)> CancelTheWindow(bool *sawSheet)
{
    // The lambda keeps the pointer, so the caller's variable must live until the run is over.
    return [sawSheet](DWORD processId) {
        HWND sheet = WaitForSheet(processId);
        *sawSheet = sheet != nullptr;
        if (sheet)
            CancelSheet(sheet);
    };
}

std::function<void(DWORD processId)> ChooseDriverAndPressOk(int listIndex, bool *pressed)
{
    // A failed assertion leaves the lambda before pressed is written, so the caller must set it to
    // false beforehand.
    return [listIndex, pressed](DWORD processId) {
        HWND sheet = WaitForSheet(processId);
        ASSERT_NE(nullptr, sheet);
        // A property sheet creates a page's window when the page is first shown. Selecting the
        // first page makes sure that the window asked for next is the one with the driver list.
        SendMessageA(sheet, PSM_SETCURSEL, 0, 0);
        HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        HWND drivers = GetDlgItem(page, IDC_DRIVER_LIST);
        ASSERT_NE(nullptr, drivers);
        SendMessageA(drivers, CB_SETCURSEL, listIndex, 0);
        // CB_SETCURSEL changes the selection without notifying the parent, so the page is sent the
        // notification that a user's choice would cause. With index 2, for example, the code page
        // test expects "CurrentDriver" to be 3 after OK.
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_DRIVER_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(drivers));
        PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        *pressed = true;
    };
}

::testing::AssertionResult OnTheScreen(const ScreenBox &box)
{
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const RECT &frame = box.Frame;
    // The right and bottom edges lie just outside the box, so a frame from 0 to 800 still fits a
    // screen 800 pixels wide. An empty frame fails.
    if (frame.left >= 0 && frame.top >= 0 && frame.right <= width && frame.bottom <= height && frame.right > frame.left)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the box \"" << box.Caption << "\" stands at (" << frame.left << ", "
                                         << frame.top << ")-(" << frame.right << ", " << frame.bottom << "), "
                                         << frame.right - frame.left << " pixels wide, on a screen of " << width
                                         << "x" << height;
}

bool Eventually(const std::function<bool()> &condition, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    do {
        // The condition is called repeatedly, at least twice if it does not hold at first, so it
        // must bear being evaluated again.
        if (condition())
            return true;
        // The unsigned subtraction below stays right when the tick count wraps: from 0xFFFFFFF0 to
        // 0x10 gives 32 ms.
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    // A last look, for a condition that came true during the final sleep.
    return condition();
}

int CountProcesses(const char *exeName)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry = {};
    // Process32First fails unless the size is filled in.
    entry.dwSize = sizeof entry;
    int count = 0;
    // The comparison ignores case, and szExeFile holds the file name without its folder, so
    // exeName must not have one either.
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        count += lstrcmpiA(entry.szExeFile, exeName) == 0;
    CloseHandle(snapshot);
    return count;
}

::testing::AssertionResult ReLaunchedOnce(const ChildRun &run, ProcessLog &log)
{
    // The list of processes is complete only once all have ended; before that, a further start
    // could still follow.
    if (!log.WaitUntilAllEnded())
        return ::testing::AssertionFailure() << "processes still running: " << log.Describe();
    std::vector<DWORD> started = log.Started();
    // Exactly two starts are accepted, the run itself first and then a process with another id.
    if (started.size() != 2 || started[0] != run.ProcessId || started[1] == run.ProcessId)
        return ::testing::AssertionFailure() << "not one re-launch of " << run.ProcessId << ": " << log.Describe();
    // A second process that began only after the run had ended does not count as its re-launch.
    if (!log.StartedBeforeEnd(started[1], run.ProcessId))
        return ::testing::AssertionFailure() << "not started by " << run.ProcessId << ": " << log.Describe();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RanInItsOwnProcess(const ChildRun &run, ProcessLog &log)
{
    if (!log.WaitUntilAllEnded())
        return ::testing::AssertionFailure() << "processes still running: " << log.Describe();
    std::vector<DWORD> started = log.Started();
    if (started.size() != 1 || started[0] != run.ProcessId)
        return ::testing::AssertionFailure() << "more processes than " << run.ProcessId << ": " << log.Describe();
    return ::testing::AssertionSuccess();
}
