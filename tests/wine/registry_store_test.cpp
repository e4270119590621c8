// Loading and saving the settings against the real (Wine) registry.
#include <windows.h>

#include <string>
#include <vector>

#include "common/device_catalogue.h"
#include "common/os_kind.h"
#include "common/platform.h"
#include "common/run_state.h"
#include "common/text_utils.h"
#include "settings/registry_store.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "support/box_catcher.h"
#include "support/program_test.h"
#include "support/settings_values.h"
#include "support/store_walks.h"

// Runs LoadSettings and SaveSettings against a real registry: a test writes or denies keys, calls
// one of them, then compares the globals Settings and AppPaths or the stored values. For saves,
// SettingsSave points Platform.RegSetValueExA at RecordWrite, which logs each value in Writes and
// refuses the one named by FailingValue. Both variables are shared by the whole file, so they are
// cleared before use. RegistryUnderTest wraps the same seam and an isolated registry of its own so
// that the SettingsWalk tests can run over RegistryStore.
static const char Key[] = "Software\\Vantrel Software\\Kestrune";
// Where the driver is registered depends on OsKind: this key or the one below, never both in one
// save.
static const char NTDrivers[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\OpenGLDrivers";
static const char Drivers9x[] = "Software\\Microsoft\\Windows\\CurrentVersion\\OpenGLDrivers";

static const GUID SomeGuid = SomeDeviceGuid;

using SettingsLoad = ProgramTest;

TEST_F(SettingsLoad, NoKeyKeepsEveryDefault)
{
    EXPECT_EQ(0, LoadSettings());
    // Compares whole records, any padding included. The checks that follow pin the defaults to
    // literal values, so a changed entry in DefaultSettings shows up too, which comparing with it
    // cannot reveal.
    EXPECT_EQ(0, memcmp(&DefaultSettings, &Settings, sizeof Settings));
    EXPECT_EQ(2u, Settings.CurrentDriver);
    EXPECT_EQ(3u, Settings.Rendering);
    EXPECT_EQ(1u, Settings.FirstTime);
    EXPECT_EQ(1u, Settings.Multitexture);
    EXPECT_EQ(1u, Settings.HotKeySupport);
    EXPECT_EQ(0u, Settings.FastFPU);
}

TEST_F(SettingsLoad, FallsBackToTheMachineKey)
{
    // A single value is enough for the load to count as found and return 1; the values absent from
    // the key must not disturb their fields.
    WriteDword(HKEY_LOCAL_MACHINE, Key, "CurrentDriver", 3);
    EXPECT_EQ(1, LoadSettings());
    EXPECT_EQ(3u, Settings.CurrentDriver);
    SettingsRecord expected = DefaultSettings;
    expected.CurrentDriver = 3;
    EXPECT_EQ(0, memcmp(&expected, &Settings, sizeof Settings)) << "every other field keeps its default";
}

class InstallDirectory : public ProgramTest {
protected:
    // The path expected when the current directory is used. A drive root such as "C:\" already
    // ends in a backslash and gets no second one.
    std::string CurrentDirectory()
    {
        char current[MAX_PATH];
        GetCurrentDirectoryA(sizeof current, current);
        std::string dir = current;
        if (dir.back() != '\\')
            dir += '\\';
        return dir;
    }
};

TEST_F(InstallDirectory, ComesFromInstallLocationWithABackslash)
{
    struct Case {
        std::string Value;
        // Whether the terminator is stored as part of the data. The registry accepts REG_SZ data
        // without one, so the reader has to end the string itself.
        bool WithNul;
        std::string Expected;
    } cases[] = {
        {"C:\\Program Files\\Kestrune", true, "C:\\Program Files\\Kestrune\\"},
        {"C:\\Program Files\\Kestrune\\", true, "C:\\Program Files\\Kestrune\\"},
        {"C:\\Kestrune", false, "C:\\Kestrune\\"},
    };
    for (const Case &c : cases) {
        // The last value is shorter than the one before it and has no terminator, while InstallDir
        // still holds the earlier path, so leftovers of that path would show in the comparison.
        WriteString(HKEY_LOCAL_MACHINE, Key, "InstallLocation", c.Value, c.WithNul);
        LoadSettings();
        EXPECT_EQ(c.Expected, AppPaths.InstallDir) << "from \"" << c.Value << "\"";
    }
}

TEST_F(InstallDirectory, IsTheCurrentDirectoryWithoutInstallLocation)
{
    // The first load has no value under either root; the second differs from it just by the value
    // under the user's key, so an equal result means that value was not used.
    LoadSettings();
    EXPECT_EQ(CurrentDirectory(), AppPaths.InstallDir);
    WriteString(HKEY_CURRENT_USER, Key, "InstallLocation", "C:\\ignored");
    LoadSettings();
    EXPECT_EQ(CurrentDirectory(), AppPaths.InstallDir) << "only HKEY_LOCAL_MACHINE is asked";
}

// The directory must end in a backslash and a terminator inside its 260
// bytes; a value that leaves no room for them is too long, never missing:
// the current directory does not take its place. The install directory
// then names it for the box that says so, its middle shortened, up to a
// value of a kilobyte; a longer one is named by nothing.
TEST_F(InstallDirectory, ValuesThatLeaveNoRoomAreTooLong)
{
    // Builds a path of exactly the given length, counting a final backslash: for 259 with one,
    // "C:\" gives 3 characters, then 255 times 'k', then the backslash.
    auto pathOf = [](size_t length, bool backslash) {
        std::string value = "C:\\" + std::string(length - 3 - (backslash ? 1 : 0), 'k');
        return backslash ? value + "\\" : value;
    };
    struct Case {
        size_t Length;
        // Taken says whether the value becomes the install directory; otherwise InstallDirTooLong
        // must be set.
        bool Backslash, WithNul, Taken;
    } cases[] = {
        {258, false, true, true},    // 258 + backslash + NUL = 260
        {259, true, true, true},     // already ends in a backslash
        {259, false, true, false},   // no room for the backslash
        {259, false, false, false},
        {260, true, false, false},   // no room for the terminator
        {300, true, true, false},    // longer than the buffer
        {2000, true, true, false},   // longer than what is read of it
        {258, false, false, true},   // and a value that fits again
    };
    // The order matters for the last case: it fits, straight after one that did not, so it fails
    // if InstallDirTooLong stays set from the round before.
    for (const Case &c : cases) {
        std::string value = pathOf(c.Length, c.Backslash);
        WriteString(HKEY_LOCAL_MACHINE, Key, "InstallLocation", value, c.WithNul);
        // Overwrites the earlier path together with its terminator, so whatever string is found
        // afterwards was written and ended by this load.
        memset(AppPaths.InstallDir, 'x', sizeof AppPaths.InstallDir);
        LoadSettings();
        // Bounded by the buffer, since the terminator itself is under test: without one the length
        // equals the buffer size and the ASSERT_LT below fails.
        std::string got(AppPaths.InstallDir, strnlen(AppPaths.InstallDir, sizeof AppPaths.InstallDir));
        std::string title = "length " + std::to_string(c.Length) + (c.WithNul ? "" : " without NUL");
        ASSERT_LT(got.size(), sizeof AppPaths.InstallDir) << "terminated, for " << title;
        EXPECT_EQ(!c.Taken, AppPaths.InstallDirTooLong) << title;
        // A taken value gains a backslash if it lacks one. Of the refused ones, 259 characters
        // still fit the buffer and are named whole, 300 are compared by their first and last ten
        // characters because the middle is shortened, and 2000 leave an empty string.
        if (c.Taken)
            EXPECT_EQ(c.Backslash ? value : value + "\\", got) << title;
        else if (c.Length < PathSize)
            EXPECT_EQ(value, got) << title << ": named whole";
        else if (c.Length < 1024)
            EXPECT_EQ(value.substr(0, 10) + "|" + value.substr(value.size() - 10),
                      got.substr(0, 10) + "|" + got.substr(got.size() - 10))
                << title << ": its ends named";
        else
            EXPECT_EQ("", got) << title;
    }
}

TEST_F(InstallDirectory, ReadMachineValueReportsWhatItRead)
{
    char buffer[16];
    // The size goes in by address, so it is set again before each call instead of relying on what
    // the last call left in it.
    unsigned size = sizeof buffer;
    EXPECT_EQ(0, ReadMachineValue(Key, "InstallLocation", buffer, &size));
    // The buffer was never initialised, so the read of a missing value has to leave an empty
    // string behind itself.
    EXPECT_EQ(0, buffer[0]);
    WriteString(HKEY_LOCAL_MACHINE, Key, "InstallLocation", "C:\\K");
    size = sizeof buffer;
    EXPECT_EQ(1, ReadMachineValue(Key, "InstallLocation", buffer, &size));
    EXPECT_STREQ("C:\\K", buffer);
    WriteString(HKEY_LOCAL_MACHINE, Key, "InstallLocation", std::string(40, 'k'));
    size = sizeof buffer;
    EXPECT_EQ(0, ReadMachineValue(Key, "InstallLocation", buffer, &size)) << "too long for the buffer";
}

// What SaveSettings hands to RegSetValueExA, seen through the write seam.
struct WriteCall {
    std::string Name;
    DWORD Type;
    std::string Data;
};
static std::vector<WriteCall> Writes;
static std::string FailingValue;

// Stands in for RegSetValueExA. The real call goes through Win32Platform because Platform's own
// entry points back here, and calling that would recurse without end.
static LONG WINAPI RecordWrite(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE *data, DWORD size)
{
    // Logged before the refusal, so Writes also holds the attempt that fails. The data is copied
    // by its size, which keeps embedded NULs and shows whether a terminator was passed.
    Writes.push_back({name, type, std::string(reinterpret_cast<const char *>(data), size)});
    if (FailingValue == name)
        return ERROR_ACCESS_DENIED;
    return Win32Platform.RegSetValueExA(key, name, reserved, type, data, size);
}

class SettingsSave : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Writes.clear();
        FailingValue.clear();
        Platform.RegSetValueExA = RecordWrite;
        // This pair selects the NTDrivers key, the one the refusal tests deny or inspect.
        OsKind = {0, 1};
    }
};

TEST_F(SettingsSave, WritesTheTwentySixValuesInOrderWithTheirTypesAndSizes)
{
    SelectSavedDevices();
    Settings.FirstTime = 1;
    BoxCatcher boxes;
    EXPECT_EQ(SAVED_FOR_MACHINE, SaveSettings());
    EXPECT_TRUE(boxes.Calls().empty());

    // The extra write is the driver's registration, which comes last. This has to be an ASSERT, as
    // the loop and the lines after it index Writes by these counts.
    ASSERT_EQ(ExpectedValueCount + 1, Writes.size());
    for (size_t i = 0; i < ExpectedValueCount; ++i) {
        const ExpectedValue &value = ExpectedValues[i];
        // Indexed by value.Kind, so the order here has to follow the order of the kind constants.
        static const DWORD RegistryTypes[] = {REG_DWORD, REG_BINARY, REG_SZ};  // by kind
        const char *name = std::string(value.Name) == "DDName" ? "Accel" : "Direct3D HAL";
        EXPECT_EQ(value.Name, Writes[i].Name) << "write " << i;
        EXPECT_EQ(RegistryTypes[value.Kind], Writes[i].Type) << Writes[i].Name;
        // A name is passed without its terminator, so its size is the string length: 5 for
        // "Accel". The other kinds have a fixed size.
        EXPECT_EQ(value.Kind == KIND_NAME ? strlen(name) : ExpectedSize(value), Writes[i].Data.size())
            << Writes[i].Name;
    }
    const WriteCall &registration = Writes[ExpectedValueCount];
    EXPECT_EQ("Kestrune", registration.Name);
    EXPECT_EQ(DWORD(REG_SZ), registration.Type);
    EXPECT_EQ("Accel", Writes[3].Data) << "no terminating NUL";
    EXPECT_EQ("opengl32.dll", registration.Data);

    EXPECT_EQ(0u, AsDword(ReadValue(HKEY_LOCAL_MACHINE, Key, "FirstTime")));
    EXPECT_EQ(1u, Settings.FirstTime) << "the field itself keeps its loaded value";
    EXPECT_EQ(0u, AsDword(ReadValue(HKEY_LOCAL_MACHINE, Key, "Primary")));
    EXPECT_EQ(1u, AsDword(ReadValue(HKEY_LOCAL_MACHINE, Key, "D3DHardware")));
    RegValue ddGuid = ReadValue(HKEY_LOCAL_MACHINE, Key, "DDGuid");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&SomeGuid), 16), ddGuid.Data) << "byte for byte";
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Key)) << "HKEY_LOCAL_MACHINE is written first";
}

TEST_F(SettingsSave, RegistersTheDriverUnderTheFamilysKey)
{
    // Either field of the pair being set leads to the NT key; with both zero the 9x key is used.
    struct Case {
        OsKindRecord Os;
        const char *Path, *Other;
    } cases[] = {
        {{0, 1}, NTDrivers, Drivers9x},
        {{1, 0}, NTDrivers, Drivers9x},
        {{0, 0}, Drivers9x, NTDrivers},
    };
    for (const Case &c : cases) {
        // Both keys are removed in each round, since a registration left by the previous case
        // could satisfy the check or break the one on the other key.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, NTDrivers);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, Drivers9x);
        OsKind = c.Os;
        SaveSettings();
        RegValue value = ReadValue(HKEY_LOCAL_MACHINE, c.Path, "Kestrune");
        EXPECT_TRUE(value.Exists) << c.Path;
        EXPECT_EQ(DWORD(REG_SZ), value.Type);
        // Going through c_str() cuts the data at its first NUL, so the comparison holds with or
        // without a stored terminator.
        EXPECT_EQ("opengl32.dll", std::string(value.Data.c_str())) << c.Path;
        EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, c.Other, "Kestrune").Exists) << c.Other;
    }
}

// Refusals made for real: keys whose access rights deny writing.
using SettingsSaveRefused = SettingsSave;

TEST_F(SettingsSaveRefused, WithoutMachineAccessTheUserKeyIsWrittenAndNoDriverRegistered)
{
    registry()->DenyWrites(HKEY_LOCAL_MACHINE, Key);
    // The settings key and the driver key are denied separately, because SaveSettings treats them
    // as independent steps: the settings can fall back to the user's key, the registration has no
    // such fallback.
    registry()->DenyWrites(HKEY_LOCAL_MACHINE, NTDrivers);
    BoxCatcher boxes;
    EXPECT_EQ(SAVED_FOR_USER, SaveSettings()) << "the machine's key, which every reader reads, not written";
    EXPECT_TRUE(boxes.Calls().empty());
    EXPECT_EQ(DefaultSettings.CurrentDriver, AsDword(ReadValue(HKEY_CURRENT_USER, Key, "CurrentDriver")));
    EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, Key, "CurrentDriver").Exists);
    EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, NTDrivers, "Kestrune").Exists);
    EXPECT_EQ(ExpectedValueCount, Writes.size()) << "the registration never reached a write";
}

TEST_F(SettingsSaveRefused, WithNeitherRootNothingIsWrittenButTheRegistrationIsTried)
{
    registry()->DenyWrites(HKEY_LOCAL_MACHINE, Key);
    registry()->DenyWrites(HKEY_CURRENT_USER, Key);
    BoxCatcher boxes;
    EXPECT_EQ(SAVE_FAILED, SaveSettings());
    // NTDrivers stays writable here, so the one logged write is the registration. It succeeds and
    // the result is still SAVE_FAILED, which therefore speaks of the settings alone.
    ASSERT_EQ(1u, Writes.size());
    EXPECT_EQ("Kestrune", Writes[0].Name);
    EXPECT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, NTDrivers, "Kestrune").Exists);
    EXPECT_TRUE(boxes.Calls().empty());
}

// The table test of the load and save walks (tests/logic/settings_store_test.cpp)
// over the registry itself: refusals by the keys' access rights, a failed
// write through the write seam.
class RegistryUnderTest : public StoreUnderTest {
public:
    const SettingsStore &Store() override { return RegistryStore; }
    void Put(StoreRoot root, const char *name, const std::string &bytes) override
    {
        // The bytes are stored as REG_BINARY whatever type a save would give the value.
        WriteValue(RootOf(root), Key, name, REG_BINARY, bytes.data(), (DWORD)bytes.size());
    }
    bool Has(StoreRoot root, const char *name) override { return ReadValue(RootOf(root), Key, name).Exists; }
    void Refuse(StoreRoot root) override { registry_.DenyWrites(RootOf(root), Key); }
    void FailWrite(const char *name) override
    {
        // The seam is put in place here and not on construction, so a walk that never calls this
        // writes without being logged.
        Writes.clear();
        FailingValue = name;
        Platform.RegSetValueExA = RecordWrite;
    }

private:
    // Any root other than STORE_USER counts as the machine's.
    static HKEY RootOf(StoreRoot root) { return root == STORE_USER ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }
    // A member, so the isolated registry is there before the first Put and lasts as long as the
    // object.
    IsolatedRegistry registry_;
};

static StoreUnderTest *MakeRegistryStore()
{
    // Each call gives a new object with its own registry; ownership passes to the caller.
    return new RegistryUnderTest;
}
// The parameter is the factory's address and not an object, so no registry is set up while the
// tests are merely being registered.
INSTANTIATE_TEST_SUITE_P(Registry, SettingsWalk, ::testing::Values(&MakeRegistryStore));
