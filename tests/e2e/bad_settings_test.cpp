// Settings as a damaged or hand-edited registry can hold them: each of the
// values read back with the wrong type and with the wrong size,
// "InstallLocation" without its terminator or too long, and driver types
// out of range. Every run ends as documented, and what it stores shows what
// the program made of the value.
#include "e2e/bad_input_support.h"

#include <prsht.h>

#include <map>

#include "support/direct3d_guids.h"
#include "support/settings_values.h"

namespace {

std::string Bytes(const void *data, size_t size)
{
    return std::string(static_cast<const char *>(data), size);
}

std::string DwordBytes(DWORD value)
{
    return Bytes(&value, sizeof value);
}

std::string GuidBytes(const GUID &guid)
{
    return Bytes(&guid, sizeof guid);
}

// The GUID of the first secondary DirectDraw device, as Kestrune.exe will
// enumerate it; empty when there is none.
std::string FoundSecondary;

BOOL WINAPI NoteSecondary(GUID *guid, LPSTR, LPSTR, LPVOID, HMONITOR)
{
    if (guid == nullptr)
        return TRUE;
    FoundSecondary = GuidBytes(*guid);
    return FALSE;
}

std::string SecondaryDisplayGuid()
{
    static std::string cached;
    if (!cached.empty())
        return cached;
    typedef HRESULT(WINAPI * EnumerateEx)(BOOL(WINAPI *)(GUID *, LPSTR, LPSTR, LPVOID, HMONITOR), LPVOID, DWORD);
    FoundSecondary.clear();
    HMODULE ddraw = LoadLibraryA("ddraw.dll");
    auto enumerate = reinterpret_cast<EnumerateEx>(
        reinterpret_cast<void *>(GetProcAddress(ddraw, "DirectDrawEnumerateExA")));
    if (enumerate)
        enumerate(NoteSecondary, nullptr, 5);
    FreeLibrary(ddraw);
    cached = FoundSecondary;
    return FoundSecondary;
}

// What a later run does with a field it has read.
enum Effect {
    KeptAsRead,     // stored back as it was read
    Requested,      // "CurrentDriver": the switch decides
    FirstRunIfSet,  // "FirstTime": nonzero makes a first run, which resets the selection
    DisplayLookup,  // "DDGuid": an unlisted GUID falls back to the primary display
    RenderLookup,   // "D3DGuid": an unlisted GUID resets the selection
};

// A "-default" run keeps every option as read and costs no DirectX; the
// values that choose devices show their effect only where devices are
// chosen, in a "-dx7" run.
struct ValueRow {
    const char *Name;
    size_t Size;
    std::string Saved;    // what the machine had saved (not the default)
    std::string Default;  // what the program starts with
    Effect What;
    const char *Switch;
};

// What the machine had saved of each value that is not a plain boolean,
// and what a later run does with it; a boolean is saved as the other of its
// default, kept as read, in a "-default" run.
struct SavedValue {
    const char *Name;
    std::string Saved;
    Effect What;
    const char *Switch;
};

std::vector<ValueRow> ValueRows(const std::string &secondary)
{
    const SavedValue saved[] = {
        {"FirstTime", DwordBytes(0), FirstRunIfSet, "-dx7"},
        {"CurrentDriver", DwordBytes(1), Requested, "-dx7"},
        {"Rendering", DwordBytes(2), KeptAsRead, "-dx7"},
        {"Logging", DwordBytes(1), KeptAsRead, "-default"},
        {"DebugLevel", DwordBytes(2), KeptAsRead, "-default"},
        {"Adapter", DwordBytes(5), KeptAsRead, "-dx7"},
        {"TnL", DwordBytes(2), KeptAsRead, "-default"},
        {"Multisample", DwordBytes(1), KeptAsRead, "-default"},
        {"DDGuid", secondary, DisplayLookup, "-dx7"},
        {"D3DGuid", GuidBytes(HalGuid), RenderLookup, "-dx7"},
    };
    std::vector<ValueRow> rows;
    for (int place = 1; place <= (int)ExpectedReadBackCount; ++place) {
        const ExpectedValue &value = LoadedValue(place);
        size_t size = ExpectedSize(value);
        std::string initial = value.Kind == KIND_GUID ? std::string(16, '\0') : DwordBytes(value.Default);
        ValueRow row = {value.Name, size, DwordBytes(value.Default ? 0 : 1), initial, KeptAsRead, "-default"};
        for (const SavedValue &other : saved) {
            if (row.Name == std::string(other.Name)) {
                row.Saved = other.Saved;
                row.What = other.What;
                row.Switch = other.Switch;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// How a value is damaged. The wrong type has exactly the field's size (a
// text whose bytes fill it), so that only the type is wrong; the wrong
// sizes keep the type.
enum Damage { WrongType, TooShort, TooLong };
const char *const DamageNames[] = {"a text (REG_SZ) of the field's size", "too short", "too long"};

struct StoredValue {
    DWORD Type;
    std::string Data;
};

StoredValue Damaged(const ValueRow &row, Damage damage)
{
    bool guid = row.Size == 16;
    DWORD type = guid ? REG_BINARY : REG_DWORD;
    switch (damage) {
    case WrongType:
        return {REG_SZ, guid ? std::string("not a device ID") + '\0' : std::string("abc") + '\0'};
    case TooShort:
        return {type, row.Saved.substr(0, guid ? 8 : 2)};
    case TooLong:
        // The first bytes are neither the saved value nor the default, so
        // that a reader taking part of the value would show.
        return {type, guid ? GuidBytes(TnLHalGuid).substr(0, 15) + "ZZ" : DwordBytes(7) + DwordBytes(7)};
    }
    return {};
}

class BadSettings : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        secondary_ = SecondaryDisplayGuid();
        ASSERT_EQ(16u, secondary_.size()) << "Wine's DirectDraw lists a secondary device";
        rows_ = ValueRows(secondary_);
    }

    // A machine where the DirectX 7 variant was chosen with the second
    // display and rendering devices, and every option differs from the
    // defaults.
    void SaveMachineSettings()
    {
        for (const ValueRow &row : rows_) {
            WriteValue(HKEY_LOCAL_MACHINE, SettingsKey, row.Name, row.Size == 16 ? REG_BINARY : REG_DWORD,
                       row.Saved.data(), (DWORD)row.Size);
        }
    }

    // What a run with aSwitch stores over the saved settings when nothing
    // is damaged: "-default" disables the product and chooses no device.
    std::map<std::string, std::string> Undamaged(const std::string &aSwitch)
    {
        std::map<std::string, std::string> values;
        for (const ValueRow &row : rows_)
            values[row.Name] = row.Saved;
        if (aSwitch == "-default") {
            values["CurrentDriver"] = DwordBytes(0);
            values["Rendering"] = DwordBytes(3);
            values["DDGuid"] = values["D3DGuid"] = std::string(16, '\0');
        }
        return values;
    }

    std::map<std::string, std::string> StoredValues()
    {
        std::map<std::string, std::string> values;
        for (const ValueRow &row : rows_) {
            RegValue value = ReadValue(HKEY_LOCAL_MACHINE, SettingsKey, row.Name);
            values[row.Name] = value.Exists ? value.Data : "(missing)";
        }
        return values;
    }

    // The values that differ from the reference, with what they hold.
    std::string Changes(const std::map<std::string, std::string> &stored,
                        const std::map<std::string, std::string> &reference)
    {
        std::string text;
        for (const ValueRow &row : rows_) {
            const std::string &data = stored.at(row.Name);
            if (data == reference.at(row.Name))
                continue;
            text += text.empty() ? "" : ", ";
            text += row.Name + std::string(" ") + Show(data);
        }
        return text.empty() ? "as without the damage" : text;
    }

    std::string Show(const std::string &data)
    {
        if (data.size() == 4) {
            DWORD value;
            memcpy(&value, data.data(), 4);
            char text[16];
            snprintf(text, sizeof text, value < 16 ? "%lu" : "0x%08lX", value);
            return text;
        }
        if (data == std::string(16, '\0'))
            return "zero";
        if (data == GuidBytes(TnLHalGuid))
            return "T&L HAL";
        if (data == GuidBytes(HalGuid))
            return "HAL";
        if (data == secondary_)
            return "secondary display";
        return "(" + std::to_string(data.size()) + " bytes)";
    }

    std::string secondary_;
    std::vector<ValueRow> rows_;
};

// The machine's settings as saved come back unchanged from a later run,
// except what the switch itself decides: the references for the damaged
// cases below.
TEST_F(BadSettings, UndamagedSettingsAreKept)
{
    for (const char *aSwitch : {"-dx7", "-default"}) {
        SaveMachineSettings();
        ChildRun run = Run("winxp", aSwitch);
        ASSERT_TRUE(EndedNormally(run));
        EXPECT_EQ(0u, run.ExitCode);
        std::map<std::string, std::string> stored = StoredValues();
        std::map<std::string, std::string> reference = Undamaged(aSwitch);
        for (const ValueRow &row : rows_)
            EXPECT_EQ(Show(reference[row.Name]), Show(stored[row.Name])) << row.Name << " after " << aSwitch;
        RecordCase("Settings values", std::string("no value damaged, ") + aSwitch + " (the reference)", run,
                   aSwitch == std::string("-dx7") ? "every value as saved"
                                                  : "every value as saved but CurrentDriver 0, Rendering 3, "
                                                    "DDGuid and D3DGuid zero (disabled: no device)",
                   aSwitch == std::string("-dx7") ? "opengl32.dx7 in place, redirection on" : "redirection off");
    }
}

// A silent later run over each value damaged in each way. A value of the
// wrong size is not taken: its field keeps the default. The type is not
// looked at: a value of the right size is taken as its bytes, whatever its
// type. The values in three parts of the table, each a test of its own:
// they take some 80 runs of the program in all, which side by side take a
// third of the time. The rows of each switch are dealt to the parts in
// turn, so that the runs that list devices ("-dx7"), which take most of the
// time, fall to all three alike.
enum { ValueTableParts = 3 };
class BadSettingsValues : public BadSettings, public ::testing::WithParamInterface<int> {};

TEST_P(BadSettingsValues, EachValueOfTheWrongTypeOrSize)
{
    const std::string zero(16, '\0');
    const std::vector<ValueRow> rows = rows_;  // SetUp builds rows_ anew
    std::map<std::string, int> dealt;  // rows of each switch so far
    for (const ValueRow &damagedRow : rows) {
        if (dealt[damagedRow.Switch]++ % ValueTableParts != GetParam())
            continue;
        for (Damage damage : {WrongType, TooShort, TooLong}) {
            std::string title = std::string("\"") + damagedRow.Name + "\" " + DamageNames[damage] + ", " +
                                damagedRow.Switch;
            SCOPED_TRACE(title);
            TearDown();
            SetUp();
            SaveMachineSettings();
            StoredValue bad = Damaged(damagedRow, damage);
            WriteValue(HKEY_LOCAL_MACHINE, SettingsKey, damagedRow.Name, bad.Type, bad.Data.data(),
                       (DWORD)bad.Data.size());
            ASSERT_EQ(bad.Data, ReadValue(HKEY_LOCAL_MACHINE, SettingsKey, damagedRow.Name).Data)
                << "the registry holds the damaged value as written";

            ChildRun run = Run("winxp", damagedRow.Switch);
            ASSERT_TRUE(EndedNormally(run));
            EXPECT_EQ(0u, run.ExitCode);
            EXPECT_TRUE(run.Boxes.empty()) << DescribeBoxes(run.Boxes);

            // What the field held after reading, and what the run made of it.
            std::string read = bad.Data.size() == damagedRow.Size ? bad.Data : damagedRow.Default;
            std::map<std::string, std::string> reference = Undamaged(damagedRow.Switch);
            std::map<std::string, std::string> expected = reference;
            auto resetSelection = [&] {
                expected["DDGuid"] = zero;
                expected["Adapter"] = DwordBytes(0);
                expected["D3DGuid"] = GuidBytes(TnLHalGuid);
                expected["Rendering"] = DwordBytes(2);
            };
            switch (damagedRow.What) {
            case KeptAsRead:
                expected[damagedRow.Name] = read;
                break;
            case Requested:
                break;
            case FirstRunIfSet:
                if (read != DwordBytes(0))
                    resetSelection();
                break;
            case DisplayLookup:
                expected["DDGuid"] = read == secondary_ ? secondary_ : zero;
                break;
            case RenderLookup:
                if (read != GuidBytes(HalGuid))
                    resetSelection();
                break;
            }
            std::map<std::string, std::string> stored = StoredValues();
            for (const ValueRow &row : rows_)
                EXPECT_EQ(Show(expected[row.Name]), Show(stored[row.Name])) << row.Name;
            bool dx7 = damagedRow.Switch == std::string("-dx7");
            EXPECT_EQ(dx7 ? FileContent("opengl32.dx7") : "", ActiveDll("winxp"));
            EXPECT_EQ(dx7 ? 1u : 0u, Helper().Report().Redirection);
            RecordCase("Settings values", title, run, Changes(stored, reference),
                       dx7 ? "opengl32.dx7 in place, redirection on" : "redirection off");
        }
    }
}

// Named so that the suites' filter "Bad*" takes it, as the checked build's does.
INSTANTIATE_TEST_SUITE_P(BadValues, BadSettingsValues, ::testing::Range(0, (int)ValueTableParts));

// Every value a text of its field's size at once, in the window: all three
// pages shown, then OK. The driver type is unknown, but the text in
// "FirstTime" makes a first run, which lists and chooses DirectX 8 (no box
// of a listing of the unknown type); the lists whose stored position does not exist have no
// selection and keep the stored value, the check boxes store 0 or 1, and
// the values no control shows are kept as read.
TEST_F(BadSettings, EveryValueATextInTheWindow)
{
    for (const ValueRow &row : rows_) {
        StoredValue bad = Damaged(row, WrongType);
        WriteValue(HKEY_LOCAL_MACHINE, SettingsKey, row.Name, bad.Type, bad.Data.data(), (DWORD)bad.Data.size());
    }
    bool pressed = false;
    KestruneRun run;
    run.WhileRunning = [&](DWORD processId) {
        HWND sheet = WaitForSheet(processId);
        ASSERT_NE(nullptr, sheet);
        SendMessageA(sheet, PSM_SETCURSEL, 0, 0);
        SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
        PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        pressed = true;
    };
    ChildRun result = Run(run);
    EXPECT_TRUE(pressed);
    ASSERT_TRUE(EndedNormally(result));
    EXPECT_EQ(0u, result.ExitCode);
    EXPECT_TRUE(result.Boxes.empty()) << DescribeBoxes(result.Boxes);

    std::map<std::string, std::string> stored = StoredValues();
    const std::string text = DwordBytes(0x00636261);  // "abc" and its terminator
    EXPECT_EQ("0", Show(stored["FirstTime"]));
    EXPECT_EQ("2", Show(stored["CurrentDriver"]));
    EXPECT_EQ("2", Show(stored["Rendering"]));
    EXPECT_EQ("0", Show(stored["Adapter"]));
    EXPECT_EQ("zero", Show(stored["DDGuid"]));
    EXPECT_EQ("T&L HAL", Show(stored["D3DGuid"])) << "the DirectX 8 hardware device";
    for (const ExpectedValue &value : ExpectedValues) {
        if (value.Boolean && !value.RegistryOnly)
            EXPECT_EQ("1", Show(stored[value.Name])) << value.Name << ", a check box";
        else if (value.Boolean)
            EXPECT_EQ(Show(text), Show(stored[value.Name])) << value.Name << ", shown by no control";
    }
    for (const char *list : {"TnL", "Multisample"})
        EXPECT_EQ(Show(text), Show(stored[list])) << list;
    DWORD logging;
    memcpy(&logging, stored["Logging"].data(), 4);
    EXPECT_LE(logging, 2u) << "a level the trackbar can show";
    EXPECT_EQ(FileContent("opengl32.dx8"), ActiveDll("winxp"));

    std::string text_all;
    for (const ValueRow &row : rows_)
        text_all += (text_all.empty() ? "" : ", ") + (row.Name + (" " + Show(stored[row.Name])));
    RecordCase("Settings values", "every value a text of its field's size, the window's three pages shown, OK",
               result, text_all, "opengl32.dx8 in place, redirection on");
}

using BadInstallLocation = EndToEndTest;

// "InstallLocation" is taken only when it ends within the data read and
// leaves room for a backslash and the terminator in 260 bytes; otherwise
// the driver files are looked for in the current directory.
TEST_F(BadInstallLocation, WithoutTerminatorOrTooLong)
{
    std::string plain = InstallDirectory;
    plain.pop_back();  // no backslash either
    std::string empty = "C:\\kst-empty\\";
    struct Case {
        const char *Title;
        DWORD Type;
        std::string Data;
        bool FromCurrentDirectory;
    } cases[] = {
        {"without terminator (binary bytes) and without backslash", REG_BINARY, plain, false},
        {"300 bytes", REG_SZ, "C:\\" + std::string(296, 'x') + '\0', true},
        {"259 characters and the terminator: no room for the backslash", REG_SZ,
         "C:\\" + std::string(256, 'x') + '\0', true},
        {"260 bytes without terminator", REG_BINARY, "C:\\" + std::string(257, 'x'), true},
        {"empty", REG_SZ, std::string(1, '\0'), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Title);
        TearDown();
        SetUp();
        CreateDirectoryA(empty.c_str(), nullptr);
        WriteValue(HKEY_LOCAL_MACHINE, SettingsKey, "InstallLocation", c.Type, c.Data.data(), (DWORD)c.Data.size());
        // The current directory holds the variants only when it should be
        // the one used, so that the wrong choice shows.
        KestruneRun run;
        run.Arguments = "-dx9";
        run.Directory = c.FromCurrentDirectory ? InstallDirectory : empty;
        ChildRun result = Run(run);
        RemoveTree(empty);
        ASSERT_TRUE(EndedNormally(result));
        EXPECT_EQ(0u, result.ExitCode);
        EXPECT_TRUE(result.Boxes.empty()) << DescribeBoxes(result.Boxes);
        EXPECT_EQ(FileContent("opengl32.dx9"), ActiveDll("winxp"));
        EXPECT_EQ(3u, AsDword(Setting("CurrentDriver")));
        RecordCase("InstallLocation", std::string("\"InstallLocation\" ") + c.Title + ", -dx9", result,
                   "CurrentDriver 3, the selection of DirectX 9",
                   std::string("opengl32.dx9 copied from ") +
                       (c.FromCurrentDirectory ? "the current directory" : "the installation"));
    }
}

using BadDriverType = EndToEndTest;

// A stored driver type above 3 counts as disabled: the display list for it
// is empty ("No DirectDraw drivers found!" in an interactive run), the
// product is disabled for the run, and nothing is saved unless the run
// saves anyway (a first run, a silent run).
TEST_F(BadDriverType, FourAndAllOnes)
{
    const std::string noDevices = "No DirectDraw drivers found!\n\nPlease check DirectX control panel settings";
    struct Case {
        const char *Title;
        const char *Version;
        const char *Arguments;  // nullptr: interactive, the window cancelled
        bool FirstRun;
    } cases[] = {
        {"interactive, a later run", "winxp", nullptr, false},
        {"interactive, a later run on Windows 98", "win98", nullptr, false},
        {"interactive, a first run", "winxp", nullptr, true},
        {"-filter", "winxp", "-filter", false},
        {"-dx9", "winxp", "-dx9", false},
    };
    for (DWORD stored : {4u, 0xFFFFFFFFu}) {
        for (const Case &c : cases) {
            char title[96];
            snprintf(title, sizeof title, stored < 16 ? "\"CurrentDriver\" %lu, %s" : "\"CurrentDriver\" 0x%08lX, %s",
                     stored, c.Title);
            SCOPED_TRACE(title);
            TearDown();
            SetUp();
            if (!c.FirstRun)
                StartFromAFirstRun(c.Version, "-dx8");
            StoreSetting("CurrentDriver", stored);
            Helper().Configure(HelperStandIn::Defaults());
            bool interactive = c.Arguments == nullptr;
            bool sawSheet = false;
            KestruneRun run;
            run.Version = c.Version;
            run.Arguments = interactive ? "" : c.Arguments;
            if (interactive)
                run.WhileRunning = CancelTheWindow(&sawSheet);
            ChildRun result = Run(run);
            ASSERT_TRUE(EndedNormally(result));
            EXPECT_EQ(0u, result.ExitCode);
            bool nt = std::string(c.Version) != "win98";
            std::string files;
            if (interactive) {
                EXPECT_TRUE(sawSheet);
                // A first run lists the DirectX 8 it works with, not the
                // type it found saved.
                ASSERT_EQ(c.FirstRun ? 0u : 1u, result.Boxes.size()) << DescribeBoxes(result.Boxes);
                if (!c.FirstRun) {
                    EXPECT_EQ("Kestrune Configuration", result.Boxes[0].Caption);
                    EXPECT_EQ(noDevices, result.Boxes[0].Text);
                }
                if (c.FirstRun) {
                    // The first run still chooses and activates DirectX 8.
                    EXPECT_EQ(2u, AsDword(Setting("CurrentDriver")));
                    EXPECT_EQ(FileContent("opengl32.dx8"), ActiveDll(c.Version));
                    EXPECT_EQ(1u, Helper().Report().Redirection);
                    files = "opengl32.dx8 in place, redirection on";
                } else {
                    EXPECT_EQ(stored, AsDword(Setting("CurrentDriver"))) << "a cancelled window saves nothing";
                    if (nt) {
                        EXPECT_EQ(FileContent("opengl32.dx8"), ActiveDll(c.Version)) << "left in place";
                        EXPECT_EQ(0u, Helper().Report().Redirection);
                        files = "opengl32.dll of the product directory left alone, redirection off";
                    } else {
                        EXPECT_EQ(FileContent("opengl32.ms"), ActiveDll(c.Version));
                        files = "opengl32.ms copied over the system opengl32.dll";
                    }
                }
            } else {
                EXPECT_TRUE(result.Boxes.empty()) << DescribeBoxes(result.Boxes);
                bool filter = std::string(c.Arguments) == "-filter";
                EXPECT_EQ(filter ? 0u : 1u, Helper().Report().Redirection);
                EXPECT_EQ(filter ? stored : 3u, AsDword(Setting("CurrentDriver")));
                EXPECT_EQ(FileContent(filter ? "opengl32.dx8" : "opengl32.dx9"), ActiveDll(c.Version));
                files = filter ? "redirection off" : "opengl32.dx9 in place, redirection on";
            }
            char now[64];
            snprintf(now, sizeof now, "CurrentDriver %lu", AsDword(Setting("CurrentDriver")));
            RecordCase("Driver type out of range", title, result,
                       AsDword(Setting("CurrentDriver")) == stored ? std::string("nothing saved") : now, files);
        }
    }
}

}  // namespace
