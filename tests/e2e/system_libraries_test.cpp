// The system DLLs that Kestrune.exe loads come from the system directory
// only. A stand-in of each name lies beside the program, and Wine is told
// to prefer a DLL of the program's own to its own for all of them (native,
// then builtin): none of the stand-ins is loaded, and the runs list the
// devices that the system's DirectX reports, as they do without them.
#include "e2e/e2e_support.h"

#include "support/platform_devices.h"

namespace {

// DirectDraw, Direct3D 8 and 9, and the two DLLs whose calls the program
// makes through delay-load stubs.
const char *const SystemDlls[] = {"ddraw", "d3d8", "d3d9", "user32", "comctl32"};

}  // namespace

class SystemLibraries : public EndToEndTest, public ::testing::WithParamInterface<const char *> {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        // The program where the user unpacked it, among the stand-ins.
        ASSERT_TRUE(CopyFileA(BuiltKestrune().c_str(), Installed().c_str(), FALSE));
        for (const char *dll : SystemDlls) {
            std::string standIn = std::string(InstallDirectory) + dll + ".dll";
            ASSERT_TRUE(CopyFileA((TestProgramDir() + "system_dll_standin.dll").c_str(), standIn.c_str(), FALSE))
                << standIn;
        }
    }
    static std::string Installed() { return std::string(InstallDirectory) + "Kestrune.exe"; }

    // The stand-ins that were loaded: each leaves "<name>.loaded" beside itself.
    static std::vector<std::string> LoadedStandIns()
    {
        std::vector<std::string> loaded;
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((std::string(InstallDirectory) + "*.loaded").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            return loaded;
        do
            loaded.push_back(found.cFileName);
        while (FindNextFileA(find, &found));
        FindClose(find);
        return loaded;
    }
};

INSTANTIATE_TEST_SUITE_P(Versions, SystemLibraries, ::testing::Values("win98", "winxp"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

TEST_P(SystemLibraries, StandInsBesideTheProgramAreNotLoaded)
{
    // What the system's own DirectX reports, asked from this process.
    const std::vector<PlatformDevice> displays = PlatformDisplayDevices();
    const std::vector<PlatformAdapter> adapters8 = PlatformDirect3D8Adapters();
    const std::vector<PlatformAdapter> adapters9 = PlatformDirect3D9Adapters();
    ASSERT_EQ(2u, displays.size()) << "Wine's DirectDraw reports the primary and one more device";
    ASSERT_EQ(1u, adapters8.size());
    ASSERT_EQ(1u, adapters9.size());

    struct Case {
        const char *Arguments;
        DWORD Driver;
        std::string Display;  // the display device saved: the first listed
    };
    // The first run opens the window, for the DirectX 8 variant; it saves
    // before the window opens. The silent runs load the other two run-times.
    const Case cases[] = {
        {"", 2, adapters8[0].Description + " (DX8) "},
        {"-dx7", 1, displays[0].Description + " (Primary)"},
        {"-dx9", 3, adapters9[0].Description + " (DX9) "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.Arguments + "\" on " + GetParam());
        KestruneRun run;
        run.Version = GetParam();
        run.Program = Installed();
        run.Arguments = c.Arguments;
        run.NativeDlls.assign(std::begin(SystemDlls), std::end(SystemDlls));
        bool sawSheet = false;
        if (!c.Arguments[0])
            run.WhileRunning = CancelTheWindow(&sawSheet);
        ChildRun result = Run(run);
        EXPECT_EQ(0u, result.ExitCode);
        EXPECT_TRUE(result.Boxes.empty());
        EXPECT_EQ(!c.Arguments[0], sawSheet);
        EXPECT_EQ(std::vector<std::string>{}, LoadedStandIns());
        EXPECT_EQ(c.Driver, AsDword(Setting("CurrentDriver")));
        EXPECT_EQ(c.Display, std::string(Setting("DDName").Data.c_str()));
        EXPECT_EQ(2u, AsDword(Setting("Rendering"))) << "the system's hardware device";
    }
}
