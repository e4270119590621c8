// Silent runs and filter runs of Kestrune.exe, as scripts start them.
#include "e2e/e2e_support.h"

namespace {

// CheckSwitch compares File with the active DLL except after a disabling run on 2000/XP, where no
// variant is put in place and only Driver counts.
struct SilentCase {
    const char *Switch;
    DWORD Driver;
    const char *File;  // what becomes the active DLL
};

const SilentCase SilentCases[] = {
    {"-dx7", 1, "opengl32.dx7"},
    {"-dx8", 2, "opengl32.dx8"},
    {"-dx9", 3, "opengl32.dx9"},
    {"-default", 0, "opengl32.ms"},
    {"-silent", 0, "opengl32.ms"},
};

}  // namespace

class SilentRun : public EndToEndTest {
protected:
    // One silent run on a clean machine, after a first "-dx8" run when
    // later is set: the variant is in place (Windows 9x: the system
    // directory; 2000/XP: the product directory and the redirection), the
    // settings are saved, nothing is shown.
    void CheckSwitch(const char *version, const SilentCase &c, bool later)
    {
        SCOPED_TRACE(std::string(c.Switch) + " on " + version + (later ? ", a later run" : ", a first run"));
        // The test framework sets the fixture up once per test, but the callers loop over many
        // cases. Without this pair a case would start from the DLL and settings of the one before,
        // and "a first run" would be none.
        TearDown();
        SetUp();
        if (later)
            StartFromAFirstRun(version, "-dx8");
        ChildRun run = Run(version, c.Switch);
        // A failed ASSERT leaves CheckSwitch only, so the calling loop still goes on to its next
        // case.
        ASSERT_TRUE(run.Started);
        EXPECT_EQ(0u, run.ExitCode);
        EXPECT_TRUE(run.Boxes.empty());
        EXPECT_EQ(c.Driver, AsDword(Setting("CurrentDriver")));
        EXPECT_EQ(0u, AsDword(Setting("FirstTime")));
        EXPECT_EQ(c.Driver == 0 ? 3u : 2u, AsDword(Setting("Rendering")))
            << "a hardware device on this machine, none when disabled";
        bool nt = std::string(version) == "win2k" || std::string(version) == "winxp";
        // For example "-default" on winxp: after the "-dx8" run the redirection goes back to 0
        // while the DLL still has the content of opengl32.dx8; on a first run there is no DLL,
        // hence the empty string.
        if (nt && c.Driver == 0) {
            EXPECT_EQ(0u, Helper().Report().Redirection);
            EXPECT_EQ(later ? FileContent("opengl32.dx8") : "", ActiveDll(version))
                << "disabling on 2000/XP leaves the product directory alone";
        } else {
            EXPECT_EQ(FileContent(c.File), ActiveDll(version));
            EXPECT_EQ(nt ? 1u : 0u, Helper().Report().Redirection);
        }
        // Checked outside the branch above because disabling must leave this value too. Only its
        // presence counts, not its data.
        EXPECT_TRUE(ReadValue(HKEY_LOCAL_MACHINE,
                              nt ? "Software\\Microsoft\\Windows NT\\CurrentVersion\\OpenGLDrivers"
                                 : "Software\\Microsoft\\Windows\\CurrentVersion\\OpenGLDrivers",
                              "Kestrune")
                        .Exists);
    }
};

TEST_F(SilentRun, EachSwitchOnWindows98AndXP)
{
    for (const char *version : {"win98", "winxp"}) {
        for (bool later : {false, true}) {
            for (const SilentCase &c : SilentCases)
                CheckSwitch(version, c, later);
        }
    }
}

// The other member of each family: what differs by family is the same for
// every variant, so one variant and disabling show it.
TEST_F(SilentRun, Dx9AndDefaultOnWindows95And2000)
{
    for (const char *version : {"win95", "win2k"}) {
        for (bool later : {false, true}) {
            for (const SilentCase &c : SilentCases) {
                // The std::string makes this a comparison of characters; two plain pointers would
                // be compared by address.
                if (c.Switch == std::string("-dx9") || c.Switch == std::string("-default"))
                    CheckSwitch(version, c, later);
            }
        }
    }
}

TEST_F(SilentRun, TheFirstSwitchOfTheTableDecidesNotItsPosition)
{
    // The order matters: with "-dx7 -dx9" a run that simply took the first argument would also
    // save 1.
    ChildRun run = Run("winxp", "-dx9 -dx7");
    EXPECT_EQ(0u, run.ExitCode);
    EXPECT_EQ(1u, AsDword(Setting("CurrentDriver")));
    EXPECT_EQ(FileContent("opengl32.dx7"), ActiveDll("winxp"));
}

TEST_F(SilentRun, ASavedSelectionIsKeptOnALaterRun)
{
    SaveAFirstRun("winxp", "-dx9");
    // Read before the second run, which could otherwise replace it unnoticed.
    RegValue guid = Setting("D3DGuid");
    ChildRun run = Run("winxp", "-dx9");
    EXPECT_EQ(0u, run.ExitCode);
    EXPECT_EQ(guid.Data, Setting("D3DGuid").Data);
    // c_str() ends the text at its first zero byte, so a terminator stored with the registry data
    // does not spoil the comparison.
    EXPECT_EQ("Direct3D Hardware Acceleration (HAL Driver)", std::string(Setting("D3DName").Data.c_str()));
}

TEST_F(SilentRun, ADx9RunWithoutDirect3D9StillActivatesAndSavesIt)
{
    KestruneRun run;
    run.Arguments = "-dx9";
    run.DisabledDlls = {"d3d9"};
    ChildRun result = Run(run);
    EXPECT_EQ(0u, result.ExitCode);
    EXPECT_TRUE(result.Boxes.empty());
    EXPECT_EQ(3u, AsDword(Setting("CurrentDriver")));
    EXPECT_EQ(FileContent("opengl32.dx9"), ActiveDll("winxp"));
}

TEST_F(SilentRun, WithoutDirectDrawOnlyTheRunsThatDisableSucceed)
{
    struct Case {
        const char *Switch;
        DWORD ExitCode;
    } cases[] = {{"-dx7", 1}, {"-default", 0}, {"-silent", 0}};
    // The cases share one machine without a reset, so only the exit code and the boxes are
    // checked, not the state left behind.
    for (const Case &c : cases) {
        KestruneRun run;
        run.Arguments = c.Switch;
        run.DisabledDlls = {"ddraw"};
        ChildRun result = Run(run);
        EXPECT_EQ(c.ExitCode, result.ExitCode) << c.Switch;
        EXPECT_TRUE(result.Boxes.empty()) << c.Switch;
    }
}

TEST_F(SilentRun, NT4IsRefusedWithoutABox)
{
    ChildRun run = Run("nt40", "-default");
    EXPECT_EQ(1u, run.ExitCode);
    EXPECT_TRUE(run.Boxes.empty());
    EXPECT_FALSE(Setting("CurrentDriver").Exists);
}

TEST_F(SilentRun, AMissingHelperEndsTheRunWithItsFatalBox)
{
    StandInConfig config = HelperStandIn::Defaults();
    config.Links = 0;
    Helper().Configure(config);
    ChildRun run = Run("winxp", "-dx8");
    EXPECT_EQ(1u, run.ExitCode);
    // An ASSERT, since Boxes[0] below must exist.
    ASSERT_EQ(1u, run.Boxes.size()) << "shown even in a silent run";
    EXPECT_EQ("Fatal Error!", run.Boxes[0].Caption);
    EXPECT_EQ("Unable to connect to OVHELP.SYS or MRKHELP.SYS!", run.Boxes[0].Text);
}

// A machine whose settings key refuses writing under both roots (registry
// rights hold on the NT family): the switch still happens, the failed save
// (a first silent run saves once, after its switch) is a box even in a
// silent run, and the exit code says that the choice was not saved.
TEST_F(SilentRun, SavesThatFailAreReportedEvenInASilentRun)
{
    WriteProtectedKeys protectedKeys;
    protectedKeys.Protect(HKEY_LOCAL_MACHINE, SettingsKey);
    protectedKeys.Protect(HKEY_CURRENT_USER, SettingsKey);
    ChildRun run = Run("winxp", "-dx9");
    EXPECT_EQ(1u, run.ExitCode);
    ASSERT_EQ(1u, run.Boxes.size());
    for (const ScreenBox &box : run.Boxes) {
        EXPECT_EQ("Kestrune Configuration", box.Caption);
        EXPECT_EQ("Unable to save settings", box.Text);
    }
    EXPECT_FALSE(Setting("CurrentDriver").Exists) << "nothing saved";
    EXPECT_EQ(FileContent("opengl32.dx9"), ActiveDll("winxp"));
}

// The machine's key refuses writing, the user's does not: the save falls
// back to the user's key, where "-filter" and other users do not look, and
// the switch ends with 1 without a box. Once the machine's key can be
// written again, a "-dx7" writes both keys, so that the older copy in the
// user's key, which loads read first, does not put DirectX 9 back when a
// window is opened and cancelled.
TEST_F(SilentRun, AFallBackToTheUsersKeyEndsWithOneAndDoesNotUndoALaterSwitch)
{
    StartFromAFirstRun("winxp", "-dx8");
    {
        WriteProtectedKeys protectedKeys;
        protectedKeys.Protect(HKEY_LOCAL_MACHINE, SettingsKey);
        ChildRun run = Run("winxp", "-dx9");
        EXPECT_EQ(1u, run.ExitCode);
        EXPECT_TRUE(run.Boxes.empty());
        EXPECT_EQ(3u, AsDword(ReadValue(HKEY_CURRENT_USER, SettingsKey, "CurrentDriver")));
        EXPECT_EQ(2u, AsDword(ReadValue(HKEY_LOCAL_MACHINE, SettingsKey, "CurrentDriver")));
    }
    EXPECT_EQ(0u, Run("winxp", "-dx7").ExitCode);
    bool sawSheet = false;
    KestruneRun window;
    window.WhileRunning = CancelTheWindow(&sawSheet);
    EXPECT_EQ(0u, Run(window).ExitCode);
    EXPECT_TRUE(sawSheet);
    EXPECT_EQ(FileContent("opengl32.dx7"), ActiveDll("winxp"));
    EXPECT_EQ(1u, Helper().Report().Redirection);
    EXPECT_EQ(1u, AsDword(ReadValue(HKEY_LOCAL_MACHINE, SettingsKey, "CurrentDriver")));
    EXPECT_EQ(1u, AsDword(ReadValue(HKEY_CURRENT_USER, SettingsKey, "CurrentDriver")));
}

using FilterRun = EndToEndTest;

TEST_F(FilterRun, RestoresTheRedirectionFromTheMachineKey)
{
    struct Case {
        const char *Title;
        // Signed, so that -1 can stand beside the real values.
        int StoreValue;  // -1: no value
        DWORD Redirection;
    } cases[] = {
        {"no CurrentDriver value", -1, 1},
        {"CurrentDriver 0", 0, 0},
        {"CurrentDriver 2", 2, 1},
        {"CurrentDriver 4", 4, 0},
    };
    for (const Case &c : cases) {
        // Nothing removes a stored value between rounds, so the case without one has to stay first
        // in the table. A missing value turns the redirection on, as 2 does; 4, above the 1 to 3
        // that the variants save, turns it off, as 0 does.
        if (c.StoreValue >= 0)
            StoreSetting("CurrentDriver", c.StoreValue);
        StandInConfig config = HelperStandIn::Defaults();
        Helper().Configure(config);
        // "-dx8" is there to be ignored: with CurrentDriver 0, a run that obeyed it would turn the
        // redirection on and save.
        ChildRun run = Run("winxp", "-filter -dx8");
        EXPECT_EQ(0u, run.ExitCode) << c.Title;
        EXPECT_TRUE(run.Boxes.empty()) << c.Title;
        EXPECT_EQ(c.Redirection, Helper().Report().Redirection) << c.Title;
        std::vector<uint32_t> codes = Helper().Codes();
        // back() on an empty vector is undefined, so the test stops here if no code came.
        ASSERT_FALSE(codes.empty()) << c.Title;
        // Only the last code is compared, since it decides the state the helper is left in.
        EXPECT_EQ(c.Redirection ? 0x2320E8u : 0x2320ECu, codes.back()) << c.Title;
        // A silent run saves FirstTime as 0, so its absence shows that no save took place.
        EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, SettingsKey, "FirstTime").Exists)
            << c.Title << ": a filter run saves nothing";
    }
}

TEST_F(FilterRun, WithoutTheMachineKeyTouchesNothing)
{
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, SettingsKey);
    // RegDeleteKeyA refuses a key that still has subkeys, so the tree goes first. Neither result
    // is checked: a key already gone is as good.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, SettingsKey);
    // A decoy: 2 under the machine key would turn the redirection on, so a run that fell back to
    // the user's key would send a code.
    WriteDword(HKEY_CURRENT_USER, SettingsKey, "CurrentDriver", 2);
    ChildRun run = Run("winxp", "-filter");
    EXPECT_EQ(0u, run.ExitCode);
    // Stricter than looking at the redirection, which would not show a code that turns off what is
    // already off.
    EXPECT_TRUE(Helper().Codes().empty()) << DescribeCodes(Helper().Codes());
}
