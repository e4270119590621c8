// The files of a DLL switch going wrong under the program: the destination
// "opengl32.dll" held open or loaded by an application, or read-only, the product
// directory missing or on a full disk, the variant unreadable once its
// existence was checked. In every case the old "opengl32.dll" stays as it
// was and no temporary file is left beside it.
#include "e2e/bad_input_support.h"

#include <commctrl.h>
#include <prsht.h>

#include <memory>

#include "support/file_holder.h"

namespace {

const char *const DllInUse =
    "The OpenGL DLL is currently in use.\n\nPlease exit any applications that may be using it\nor reboot your "
    "system and run this program again.";

enum Fault {
    HeldExclusively,   // an application opened it with share mode 0
    HeldForReading,    // an application shares it for reading only
    Loaded,            // an application loaded it with LoadLibraryA
    ReadOnly,          // the file's read-only attribute
    NoProductDir,      // the product directory is gone
    FullDisk,          // the product directory on a full disk of its own
    VariantHeld,       // the variant exists but cannot be opened
    VariantMissing,    // the variant is gone before the run
};

// Windows 98 replaces the system directory's DLL, which no disk of its own
// can stand in for.
bool OnlyOnXP(Fault fault)
{
    return fault == NoProductDir || fault == FullDisk;
}

struct FaultCase {
    const char *Title;
    Fault What;
};

const FaultCase FaultCases[] = {
    {"the destination held open (share mode 0)", HeldExclusively},
    {"the destination held open, shared for reading", HeldForReading},
    {"the destination loaded by an application (LoadLibraryA)", Loaded},
    {"a read-only destination", ReadOnly},
    {"the product directory missing", NoProductDir},
    {"the product directory on a full disk", FullDisk},
    {"the variant held open (share mode 0) after its existence was checked", VariantHeld},
    {"the variant missing", VariantMissing},
};

// What "opengl32.dll" is for the loaded case: a real DLL, one of the tests'
// own, in place of the first run's DirectX 8 file.
std::string LoadedDll()
{
    return ReadBytes(TestProgramDir() + "fake_d3d9.dll");
}

// Starts a Unix program, which Wine does for a file that is no Windows
// program, without a handle to wait on: its effect is waited for instead.
bool StartUnixProgram(const std::string &program, const std::string &arguments)
{
    std::string line = program + " " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(("Z:" + program).c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    if (process.hThread)
        CloseHandle(process.hThread);
    if (process.hProcess)
        CloseHandle(process.hProcess);
    return true;
}

// A directory on a disk of its own of 64 KiB, a tmpfs mounted over it
// (the tests run as root, which may mount), for as long as this lives: the
// DLL the run finds there already takes a page of it, and a variant of
// 256 KiB does not fit, so its copy stops part way on the full disk, as
// on a machine whose system disk is full.
class FullDiskUnder {
public:
    explicit FullDiskUnder(const std::string &directory) : directory_(directory)
    {
        typedef char *(CDECL * UnixName)(LPCWSTR);
        UnixName unixName = reinterpret_cast<UnixName>(
            reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("KERNEL32.DLL"), "wine_get_unix_file_name")));
        wchar_t wide[MAX_PATH];
        if (!unixName || !MultiByteToWideChar(CP_ACP, 0, directory.c_str(), -1, wide, MAX_PATH))
            return;
        char *path = unixName(wide);
        if (!path)
            return;
        unix_ = path;
        HeapFree(GetProcessHeap(), 0, path);
        Unmount();  // what a test that did not end left
        mounted_ = StartUnixProgram("/bin/mount", "-t tmpfs -o size=64k kst-full-disk \"" + unix_ + "\"") &&
                   Eventually([this] { return OnSmallDisk(); }, 10000);
    }
    ~FullDiskUnder() { Unmount(); }
    FullDiskUnder(const FullDiskUnder &) = delete;
    FullDiskUnder &operator=(const FullDiskUnder &) = delete;

    bool Mounted() const { return mounted_; }

private:
    // GetDiskFreeSpaceExA is looked up at run time: the first Windows 95
    // lacks it, and the kit's programs import nothing that 95 lacks.
    bool OnSmallDisk() const
    {
        typedef BOOL(WINAPI * FreeSpaceFunction)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
        FreeSpaceFunction freeSpace = reinterpret_cast<FreeSpaceFunction>(
            reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("KERNEL32.DLL"), "GetDiskFreeSpaceExA")));
        ULARGE_INTEGER free, total;
        return freeSpace && freeSpace(directory_.c_str(), &free, &total, nullptr) && total.QuadPart <= (1u << 20);
    }
    void Unmount()
    {
        if (!unix_.empty() && OnSmallDisk() && StartUnixProgram("/bin/umount", "-l \"" + unix_ + "\""))
            EXPECT_TRUE(Eventually([this] { return !OnSmallDisk(); }, 10000)) << "the small disk still under " << directory_;
    }

    std::string directory_, unix_;
    bool mounted_ = false;
};

// The system's text for an error code, as the platform gives it.
std::string SystemText(DWORD code)
{
    char *text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char *>(&text), 0,
                   nullptr);
    std::string result = text ? text : "";
    LocalFree(text);
    return result;
}

}  // namespace

class BadFiles : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        // What a failed case may have left, so that it fails alone.
        for (const std::string &directory : {SystemDirectory(), ProductDirectory()}) {
            for (const std::string &name : TempFilesIn(directory)) {
                SetFileAttributesA((directory + name).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA((directory + name).c_str());
            }
        }
    }

    std::unique_ptr<FullDiskUnder> disk_;

    std::string DestinationDir(const std::string &version)
    {
        return version == "win98" ? SystemDirectory() : ProductDirectory();
    }

    void TearDown() override
    {
        disk_.reset();  // before the product directory under it goes
        EndToEndTest::TearDown();
    }

    // Puts the fault in place for the run; the holder, when one is needed,
    // lives as long as the returned object, a full disk until the next
    // case.
    std::unique_ptr<FileHolder> Arrange(Fault fault, const std::string &version)
    {
        std::string destination = DestinationDir(version) + "opengl32.dll";
        std::string variant = std::string(InstallDirectory) + "opengl32.dx9";
        switch (fault) {
        case HeldExclusively:
        case HeldForReading:
            return std::unique_ptr<FileHolder>(new FileHolder(destination, fault == HeldForReading));
        case ReadOnly:
            SetFileAttributesA(destination.c_str(), FILE_ATTRIBUTE_READONLY);
            break;
        case NoProductDir:
            RemoveTree(ProductDirectory());
            break;
        case FullDisk: {
            std::string old = ReadBytes(destination);
            disk_.reset(new FullDiskUnder(ProductDirectory()));
            EXPECT_TRUE(disk_->Mounted()) << "no small disk under " << ProductDirectory();
            EXPECT_TRUE(WriteBytes(destination, old)) << "the old DLL on the small disk";
            EXPECT_TRUE(WriteBytes(variant, std::string(256 << 10, 'v')));
            break;
        }
        case Loaded:
            EXPECT_TRUE(WriteBytes(destination, LoadedDll()));
            return std::unique_ptr<FileHolder>(new FileHolder(destination, HOLD_LOADED));
        case VariantHeld:
            return std::unique_ptr<FileHolder>(new FileHolder(variant, false));
        case VariantMissing:
            DeleteFileA(variant.c_str());
            break;
        }
        return nullptr;
    }

    // Whether the fault is in place.
    bool Arranged(const std::unique_ptr<FileHolder> &holder) const
    {
        return (holder == nullptr || holder->Holding()) && (disk_ == nullptr || disk_->Mounted());
    }

    void ExpectOldDllKept(const std::string &version, Fault fault)
    {
        if (fault == NoProductDir) {
            EXPECT_FALSE(PathExists(ProductDirectory())) << "nothing made in its place";
            return;
        }
        EXPECT_TRUE(ActiveDll(version) == (fault == Loaded ? LoadedDll() : FileContent("opengl32.dx8")))
            << "the old opengl32.dll";
        std::vector<std::string> temps = TempFilesIn(DestinationDir(version));
        EXPECT_TRUE(temps.empty()) << temps.size() << " temporary files, the first " << temps[0];
    }
};

// A silent "-dx9" run over the first run's DirectX 8 DLL. The switch fails;
// the run shows no box but ends with 1, and saves the requested variant all
// the same, so that the next start tries the switch again.
TEST_F(BadFiles, ASilentSwitchLeavesTheOldDllWhole)
{
    for (const char *version : {"winxp", "win98"}) {
        for (const FaultCase &c : FaultCases) {
            bool nt = std::string(version) == "winxp";
            if (OnlyOnXP(c.What) && !nt)
                continue;
            std::string title = std::string(c.Title) + ", -dx9 on " + (nt ? "XP" : "Windows 98");
            SCOPED_TRACE(title);
            TearDown();
            SetUp();
            StartFromAFirstRun(version, "-dx8");
            ChildRun run;
            {
                std::unique_ptr<FileHolder> holder = Arrange(c.What, version);
                ASSERT_TRUE(Arranged(holder));
                run = Run(version, "-dx9");
            }
            SetFileAttributesA((DestinationDir(version) + "opengl32.dll").c_str(), FILE_ATTRIBUTE_NORMAL);
            ASSERT_TRUE(EndedNormally(run));
            EXPECT_EQ(1u, run.ExitCode) << "the switch did not happen";
            EXPECT_TRUE(run.Boxes.empty()) << DescribeBoxes(run.Boxes);
            EXPECT_EQ(3u, AsDword(Setting("CurrentDriver")));
            ExpectOldDllKept(version, c.What);
            if (nt)
                EXPECT_EQ(0u, Helper().Report().Redirection) << "no redirection to a DLL not in place";
            std::string kept = c.What == Loaded ? "the loaded opengl32.dll intact" : "old opengl32.dll (DirectX 8) intact";
            RecordCase("DLL switch", title, run, "CurrentDriver 3",
                       c.What == NoProductDir ? "no opengl32.dll, no directory made, no temporary file"
                                              : kept + ", no temporary file" + (nt ? ", redirection not switched on" : ""));
        }
    }
}

// The destination held when a run starts: a silent run that disables the
// product on Windows 98 (the saved system DLL goes back) fails as "-dx9"
// does; an interactive run does not report its switch at start-up and goes
// on to its window.
TEST_F(BadFiles, TheDestinationHeldWhenARunStarts)
{
    struct Case {
        const char *Title;
        const char *Version;
        const char *Arguments;
        DWORD ExitCode;
        DWORD Driver;  // the CurrentDriver saved afterwards
    } cases[] = {
        {"the destination held open (share mode 0), -default on Windows 98", "win98", "-default", 1, 0},
        {"the destination held open (share mode 0), an interactive run on Windows 98 (window cancelled)", "win98", "",
         0, 2},
        {"the destination held open (share mode 0), an interactive run on XP (window cancelled)", "winxp", "", 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Title);
        TearDown();
        SetUp();
        SaveAFirstRun(c.Version, "-dx8");
        bool interactive = c.Arguments[0] == '\0';
        bool sawSheet = false;
        KestruneRun run;
        run.Version = c.Version;
        run.Arguments = c.Arguments;
        if (interactive)
            run.WhileRunning = CancelTheWindow(&sawSheet);
        ChildRun result;
        {
            FileHolder holder(DestinationDir(c.Version) + "opengl32.dll", false);
            ASSERT_TRUE(holder.Holding());
            result = Run(run);
        }
        ASSERT_TRUE(EndedNormally(result));
        EXPECT_EQ(c.ExitCode, result.ExitCode);
        EXPECT_TRUE(result.Boxes.empty()) << DescribeBoxes(result.Boxes);
        EXPECT_EQ(interactive, sawSheet);
        EXPECT_EQ(c.Driver, AsDword(Setting("CurrentDriver")));
        ExpectOldDllKept(c.Version, HeldExclusively);
        char stored[32];
        snprintf(stored, sizeof stored, "CurrentDriver %lu", c.Driver);
        RecordCase("DLL switch", c.Title, result, interactive ? std::string("nothing saved (") + stored + ")" : stored,
                   "old opengl32.dll (DirectX 8) intact, no temporary file");
    }
}

// The same in the window: OK with DirectX 9 chosen ends the program with
// its fatal box before anything is saved. The box tells the DLL in use for
// a file that a program holds, and otherwise names the DLL and the cause
// in the system's words: rebooting would not mend a full disk.
TEST_F(BadFiles, ApplyInTheWindowSaysWhyTheDllIsNotInPlace)
{
    struct Case {
        const char *Title;
        Fault What;
        DWORD Cause;  // 0: the in-use box
    } cases[] = {
        {"the destination held open (share mode 0)", HeldExclusively, 0},
        {"a read-only destination", ReadOnly, ERROR_ACCESS_DENIED},
        {"the product directory missing", NoProductDir, ERROR_PATH_NOT_FOUND},
        {"the product directory on a full disk", FullDisk, ERROR_DISK_FULL},
    };
    for (const char *version : {"winxp", "win98"}) {
        for (const Case &c : cases) {
            bool nt = std::string(version) == "winxp";
            if (OnlyOnXP(c.What) && !nt)
                continue;
            std::string title = std::string(c.Title) + ", OK in the window with DirectX 9 chosen, on " +
                                (nt ? "XP" : "Windows 98");
            SCOPED_TRACE(title);
            TearDown();
            SetUp();
            SaveAFirstRun(version, "-dx8");
            bool pressed = false;
            KestruneRun run;
            run.Version = version;
            run.WhileRunning = ChooseDriverAndPressOk(2, &pressed);
            ChildRun result;
            {
                std::unique_ptr<FileHolder> holder = Arrange(c.What, version);
                ASSERT_TRUE(Arranged(holder));
                result = Run(run);
            }
            SetFileAttributesA((DestinationDir(version) + "opengl32.dll").c_str(), FILE_ATTRIBUTE_NORMAL);
            ExpectOldDllKept(version, c.What);
            EXPECT_TRUE(pressed);
            ASSERT_TRUE(EndedNormally(result));
            EXPECT_EQ(1u, result.ExitCode);
            ASSERT_EQ(1u, result.Boxes.size()) << DescribeBoxes(result.Boxes);
            EXPECT_EQ("Fatal Error!", result.Boxes[0].Caption);
            std::string expected = c.Cause == 0 ? DllInUse
                                                : "The OpenGL DLL could not be put in place:\n" +
                                                      DestinationDir(version) + "opengl32.dll\n\n" +
                                                      SystemText(c.Cause);
            EXPECT_EQ(expected, result.Boxes[0].Text);
            EXPECT_EQ(2u, AsDword(Setting("CurrentDriver"))) << "nothing of the apply saved";
            RecordCase("DLL switch", title, result, "nothing saved (the first run's CurrentDriver 2)",
                       c.What == NoProductDir ? "no opengl32.dll, no directory made, no temporary file"
                                              : "old opengl32.dll (DirectX 8) intact, no temporary file");
        }
    }
}

// The run that was reported: a silent "-dx9" on Windows 98 killed while it
// copies a large variant leaves its half-written file in the system
// directory. The next run removes it, although the DLL it asks for is
// already in place and nothing needs copying.
TEST_F(BadFiles, WhatAKilledRunLeftTheNextRunRemoves)
{
    const char *version = "win98";
    SaveAFirstRun(version, "-dx8");
    // 400 MB: time enough to see the copy begin and kill it. It goes
    // afterwards, and so does any part of a copy that a failure left.
    struct LargeVariant {
        std::string Path = std::string(InstallDirectory) + "opengl32.dx9";
        ~LargeVariant()
        {
            DeleteFileA(Path.c_str());
            for (const std::string &name : TempFilesIn(SystemDirectory()))
                DeleteFileA((SystemDirectory() + name).c_str());
        }
    } large;
    HANDLE file = CreateFileA(large.Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    bool sized = SetFilePointer(file, 400 << 20, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER && SetEndOfFile(file);
    CloseHandle(file);
    ASSERT_TRUE(sized);

    const DWORD Killed = 99;
    bool copying = false;
    KestruneRun run;
    run.Version = version;
    run.Arguments = "-dx9";
    run.WhileRunning = [&](DWORD processId) {
        copying = Eventually([] {
            for (const std::string &name : TempFilesIn(SystemDirectory())) {
                WIN32_FILE_ATTRIBUTE_DATA data;
                if (GetFileAttributesExA((SystemDirectory() + name).c_str(), GetFileExInfoStandard, &data) &&
                    data.nFileSizeLow > 0)
                    return true;
            }
            return false;
        });
        HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
        TerminateProcess(process, Killed);
        CloseHandle(process);
    };
    ChildRun killed = Run(run);
    ASSERT_TRUE(copying) << "the copy was not seen";
    ASSERT_EQ(Killed, killed.ExitCode) << "the run ended before it was killed";
    std::vector<std::string> left = TempFilesIn(SystemDirectory());
    ASSERT_FALSE(left.empty()) << "the killed run left nothing";
    // Killed while it copied, it left the old DLL in place; killed in the
    // replace, beside it.
    bool kept = ActiveDll(version) == FileContent("opengl32.dx8");
    for (const std::string &name : left)
        kept = kept || ReadBytes(SystemDirectory() + name) == FileContent("opengl32.dx8");
    EXPECT_TRUE(kept) << "the DirectX 8 DLL is gone";

    ChildRun next = Run(version, "-dx8");
    ASSERT_TRUE(EndedNormally(next));
    EXPECT_EQ(0u, next.ExitCode);
    EXPECT_EQ(2u, AsDword(Setting("CurrentDriver")));
    EXPECT_EQ(FileContent("opengl32.dx8"), ActiveDll(version));
    left = TempFilesIn(SystemDirectory());
    EXPECT_TRUE(left.empty()) << left.size() << " files left, the first " << left[0];
    RecordCase("DLL switch", "-dx8 after a -dx9 killed while it copied a variant of 400 MB, on Windows 98", next,
               "CurrentDriver 2", "old opengl32.dll (DirectX 8) intact, the killed run's temporary file removed");
}
