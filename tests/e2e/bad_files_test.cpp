// The files of a DLL switch going wrong under the program: the destination
// "opengl32.dll" held open or loaded by an application, or read-only, the product
// directory missing, the variant unreadable once its existence was checked.
// In every case the old "opengl32.dll" stays as it was and no temporary file
// is left beside it.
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
    VariantHeld,       // the variant exists but cannot be opened
    VariantMissing,    // the variant is gone before the run
};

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
    {"the variant held open (share mode 0) after its existence was checked", VariantHeld},
    {"the variant missing", VariantMissing},
};

// What "opengl32.dll" is for the loaded case: a real DLL, one of the tests'
// own, in place of the first run's DirectX 8 file.
std::string LoadedDll()
{
    return ReadBytes(TestProgramDir() + "fake_d3d9.dll");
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

    std::string DestinationDir(const std::string &version)
    {
        return version == "win98" ? SystemDirectory() : ProductDirectory();
    }

    // Puts the fault in place for the run; the holder, when one is needed,
    // lives as long as the returned object.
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
            if (c.What == NoProductDir && !nt)
                continue;  // Windows 98 writes to the system directory
            std::string title = std::string(c.Title) + ", -dx9 on " + (nt ? "XP" : "Windows 98");
            SCOPED_TRACE(title);
            TearDown();
            SetUp();
            StartFromAFirstRun(version, "-dx8");
            ChildRun run;
            {
                std::unique_ptr<FileHolder> holder = Arrange(c.What, version);
                ASSERT_TRUE(holder == nullptr || holder->Holding());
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
// its fatal box before anything is saved.
TEST_F(BadFiles, ApplyInTheWindowEndsWithTheDllInUseBox)
{
    for (const char *version : {"winxp", "win98"}) {
        for (Fault fault : {HeldExclusively, ReadOnly}) {
            bool nt = std::string(version) == "winxp";
            std::string title = std::string(fault == ReadOnly ? "a read-only destination"
                                                               : "the destination held open (share mode 0)") +
                                ", OK in the window with DirectX 9 chosen, on " + (nt ? "XP" : "Windows 98");
            SCOPED_TRACE(title);
            TearDown();
            SetUp();
            SaveAFirstRun(version, "-dx8");
            bool pressed = false;
            KestruneRun run;
            run.Version = version;
            run.WhileRunning = [&](DWORD processId) {
                HWND sheet = WaitForSheet(processId);
                ASSERT_NE(nullptr, sheet);
                SendMessageA(sheet, PSM_SETCURSEL, 0, 0);
                HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                HWND drivers = GetDlgItem(page, 2007);
                ASSERT_NE(nullptr, drivers);
                SendMessageA(drivers, CB_SETCURSEL, 2, 0);  // "... Driver for DX9"
                SendMessageA(page, WM_COMMAND, MAKEWPARAM(2007, CBN_SELCHANGE), reinterpret_cast<LPARAM>(drivers));
                PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
                pressed = true;
            };
            ChildRun result;
            {
                std::unique_ptr<FileHolder> holder = Arrange(fault, version);
                ASSERT_TRUE(holder == nullptr || holder->Holding());
                result = Run(run);
            }
            SetFileAttributesA((DestinationDir(version) + "opengl32.dll").c_str(), FILE_ATTRIBUTE_NORMAL);
            EXPECT_TRUE(pressed);
            ASSERT_TRUE(EndedNormally(result));
            EXPECT_EQ(1u, result.ExitCode);
            ASSERT_EQ(1u, result.Boxes.size()) << DescribeBoxes(result.Boxes);
            EXPECT_EQ("Fatal Error!", result.Boxes[0].Caption);
            EXPECT_EQ(DllInUse, result.Boxes[0].Text);
            EXPECT_EQ(2u, AsDword(Setting("CurrentDriver"))) << "nothing of the apply saved";
            ExpectOldDllKept(version, fault);
            RecordCase("DLL switch", title, result, "nothing saved (the first run's CurrentDriver 2)",
                       "old opengl32.dll (DirectX 8) intact, no temporary file");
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
