// Loading and saving the settings against the real (Wine) registry.
#include <windows.h>

#include <string>
#include <vector>

#include "common/device_catalogue.h"
#include "common/os_kind.h"
#include "common/run_state.h"
#include "common/text_utils.h"
#include "settings/registry_store.h"
#include "settings/settings.h"
#include "support/box_catcher.h"
#include "support/program_test.h"
#include "support/settings_values.h"

static const char Key[] = "Software\\Vantrel Software\\Kestrune";
static const char NTDrivers[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\OpenGLDrivers";
static const char Drivers9x[] = "Software\\Microsoft\\Windows\\CurrentVersion\\OpenGLDrivers";

static const GUID SomeGuid = {0x11223344, 0x5566, 0x7788, {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x01}};

using SettingsLoad = ProgramTest;

TEST_F(SettingsLoad, NoKeyKeepsEveryDefault)
{
    EXPECT_EQ(0, LoadSettings());
    EXPECT_EQ(0, memcmp(&DefaultSettings, &Settings, sizeof Settings));
    EXPECT_EQ(2u, Settings.CurrentDriver);
    EXPECT_EQ(3u, Settings.Rendering);
    EXPECT_EQ(1u, Settings.FirstTime);
    EXPECT_EQ(1u, Settings.Multitexture);
    EXPECT_EQ(1u, Settings.HotKeySupport);
    EXPECT_EQ(0u, Settings.FastFPU);
}

TEST_F(SettingsLoad, ReadsEveryValueFromTheUserKeyFirst)
{
    WriteDword(HKEY_LOCAL_MACHINE, Key, "CurrentDriver", 1);
    WriteDword(HKEY_CURRENT_USER, Key, "CurrentDriver", 3);
    WriteDword(HKEY_CURRENT_USER, Key, "Multisample", 2);
    WriteValue(HKEY_CURRENT_USER, Key, "D3DGuid", REG_BINARY, &SomeGuid, sizeof SomeGuid);
    EXPECT_EQ(1, LoadSettings());
    EXPECT_EQ(3u, Settings.CurrentDriver) << "HKEY_CURRENT_USER wins on reading";
    EXPECT_EQ(2u, Settings.Multisample);
    EXPECT_TRUE(GuidEqual(SomeGuid, Settings.D3DGuid));
    EXPECT_EQ(1u, Settings.FirstTime) << "missing values keep their defaults";
}

TEST_F(SettingsLoad, FallsBackToTheMachineKey)
{
    WriteDword(HKEY_LOCAL_MACHINE, Key, "CurrentDriver", 3);
    EXPECT_EQ(1, LoadSettings());
    EXPECT_EQ(3u, Settings.CurrentDriver);
    SettingsRecord expected = DefaultSettings;
    expected.CurrentDriver = 3;
    EXPECT_EQ(0, memcmp(&expected, &Settings, sizeof Settings)) << "every other field keeps its default";
}

TEST_F(SettingsLoad, AllTwentyTwoValuesInTheirFields)
{
    // Each number different, each in the field of its name: the record
    // holds the fields in the order a load reads them.
    unsigned char expected[ExpectedRecordSize];
    for (int place = 1; place <= (int)ExpectedReadBackCount; ++place) {
        const ExpectedValue &value = LoadedValue(place);
        uint32_t number = 100 + place;
        const void *bytes = value.Kind == KIND_GUID ? static_cast<const void *>(&SomeGuid) : &number;
        WriteValue(HKEY_LOCAL_MACHINE, Key, value.Name, value.Kind == KIND_GUID ? REG_BINARY : REG_DWORD, bytes,
                   (DWORD)ExpectedSize(value));
        memcpy(expected + ExpectedFieldOffset(place), bytes, ExpectedSize(value));
    }
    ASSERT_EQ(sizeof expected, sizeof Settings);
    LoadSettings();
    for (int place = 1; place <= (int)ExpectedReadBackCount; ++place) {
        size_t offset = ExpectedFieldOffset(place);
        EXPECT_EQ(0, memcmp(expected + offset, reinterpret_cast<const char *>(&Settings) + offset,
                            ExpectedSize(LoadedValue(place))))
            << LoadedValue(place).Name;
    }
}

// A value changes its field only when exactly the field's size was read;
// its type is not looked at.
TEST_F(SettingsLoad, ValuesOfTheWrongSizeLeaveTheirFieldsAlone)
{
    struct Case {
        const char *Name;
        DWORD Type;
        size_t Size;
        bool Taken;
    } cases[] = {
        {"CurrentDriver", REG_BINARY, 2, false},
        {"Rendering", REG_BINARY, 8, false},
        {"Logging", REG_SZ, 3, false},
        {"TnL", REG_BINARY, 4, true},
        {"DDGuid", REG_BINARY, 8, false},
        {"D3DGuid", REG_BINARY, 20, false},
    };
    const unsigned char bytes[20] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    for (const Case &c : cases)
        WriteValue(HKEY_CURRENT_USER, Key, c.Name, c.Type, bytes, (DWORD)c.Size);
    Settings.DDGuid = SomeGuid;
    Settings.D3DGuid = SomeGuid;
    LoadSettings();
    EXPECT_EQ(DefaultSettings.CurrentDriver, Settings.CurrentDriver);
    EXPECT_EQ(DefaultSettings.Rendering, Settings.Rendering);
    EXPECT_EQ(DefaultSettings.Logging, Settings.Logging);
    EXPECT_EQ(0x03030303u, Settings.TnL) << "a value of the right size but another type is taken";
    EXPECT_TRUE(GuidEqual(SomeGuid, Settings.DDGuid)) << "a short GUID must not mix old and new bytes";
    EXPECT_TRUE(GuidEqual(SomeGuid, Settings.D3DGuid)) << "a long GUID is not read at all";
}

class InstallDirectory : public ProgramTest {
protected:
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
        bool WithNul;
        std::string Expected;
    } cases[] = {
        {"C:\\Program Files\\Kestrune", true, "C:\\Program Files\\Kestrune\\"},
        {"C:\\Program Files\\Kestrune\\", true, "C:\\Program Files\\Kestrune\\"},
        {"C:\\Kestrune", false, "C:\\Kestrune\\"},
    };
    for (const Case &c : cases) {
        WriteString(HKEY_LOCAL_MACHINE, Key, "InstallLocation", c.Value, c.WithNul);
        LoadSettings();
        EXPECT_EQ(c.Expected, AppPaths.InstallDir) << "from \"" << c.Value << "\"";
    }
}

TEST_F(InstallDirectory, IsTheCurrentDirectoryWithoutInstallLocation)
{
    LoadSettings();
    EXPECT_EQ(CurrentDirectory(), AppPaths.InstallDir);
    WriteString(HKEY_CURRENT_USER, Key, "InstallLocation", "C:\\ignored");
    LoadSettings();
    EXPECT_EQ(CurrentDirectory(), AppPaths.InstallDir) << "only HKEY_LOCAL_MACHINE is asked";
}

// The directory must end in a backslash and a terminator inside its 260
// bytes; a value that leaves no room for them counts as missing.
TEST_F(InstallDirectory, ValuesThatLeaveNoRoomCountAsMissing)
{
    auto pathOf = [](size_t length, bool backslash) {
        std::string value = "C:\\" + std::string(length - 3 - (backslash ? 1 : 0), 'k');
        return backslash ? value + "\\" : value;
    };
    struct Case {
        size_t Length;
        bool Backslash, WithNul, Taken;
    } cases[] = {
        {258, false, true, true},    // 258 + backslash + NUL = 260
        {259, true, true, true},     // already ends in a backslash
        {259, false, true, false},   // no room for the backslash
        {259, false, false, false},
        {260, true, false, false},   // no room for the terminator
        {300, true, true, false},    // longer than the buffer
    };
    for (const Case &c : cases) {
        std::string value = pathOf(c.Length, c.Backslash);
        WriteString(HKEY_LOCAL_MACHINE, Key, "InstallLocation", value, c.WithNul);
        memset(AppPaths.InstallDir, 'x', sizeof AppPaths.InstallDir);
        LoadSettings();
        std::string got(AppPaths.InstallDir, strnlen(AppPaths.InstallDir, sizeof AppPaths.InstallDir));
        ASSERT_LT(got.size(), sizeof AppPaths.InstallDir) << "terminated, for length " << c.Length;
        if (c.Taken)
            EXPECT_EQ(c.Backslash ? value : value + "\\", got) << "length " << c.Length;
        else
            EXPECT_EQ(CurrentDirectory(), got) << "length " << c.Length << (c.WithNul ? "" : " without NUL");
    }
}

TEST_F(InstallDirectory, ReadMachineValueReportsWhatItRead)
{
    char buffer[16];
    unsigned size = sizeof buffer;
    EXPECT_EQ(0, ReadMachineValue(Key, "InstallLocation", buffer, &size));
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

static LONG WINAPI RecordWrite(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE *data, DWORD size)
{
    Writes.push_back({name, type, std::string(reinterpret_cast<const char *>(data), size)});
    if (FailingValue == name)
        return ERROR_ACCESS_DENIED;
    return RegSetValueExA(key, name, reserved, type, data, size);
}

class SettingsSave : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Writes.clear();
        FailingValue.clear();
        WriteRegistryValue = RecordWrite;
        OsKind = {0, 1};
    }
    void SelectDevices()
    {
        DeviceCatalogue.DisplayCount = 2;
        DeviceCatalogue.DisplayDevices[1].IsPrimary = 0;
        DeviceCatalogue.DisplayDevices[1].Guid = SomeGuid;
        CopyText(DeviceCatalogue.DisplayDevices[1].Name, DeviceNameSize, "Accel");
        DeviceCatalogue.SelectedDisplay = 1;
        DeviceCatalogue.RenderCount = 1;
        DeviceCatalogue.RenderDevices[0].IsHardware = 1;
        DeviceCatalogue.RenderDevices[0].Guid = SomeGuid;
        CopyText(DeviceCatalogue.RenderDevices[0].Name, DeviceNameSize, "Direct3D HAL");
    }
};

TEST_F(SettingsSave, WritesTheTwentySixValuesInOrderWithTheirTypesAndSizes)
{
    SelectDevices();
    Settings.FirstTime = 1;
    BoxCatcher boxes;
    EXPECT_EQ(1, SaveSettings());
    EXPECT_TRUE(boxes.Calls().empty());

    ASSERT_EQ(ExpectedValueCount + 1, Writes.size());
    for (size_t i = 0; i < ExpectedValueCount; ++i) {
        const ExpectedValue &value = ExpectedValues[i];
        static const DWORD RegistryTypes[] = {REG_DWORD, REG_BINARY, REG_SZ};  // by kind
        const char *name = std::string(value.Name) == "DDName" ? "Accel" : "Direct3D HAL";
        EXPECT_EQ(value.Name, Writes[i].Name) << "write " << i;
        EXPECT_EQ(RegistryTypes[value.Kind], Writes[i].Type) << Writes[i].Name;
        EXPECT_EQ(value.Kind == KIND_NAME ? strlen(name) : ExpectedSize(value), Writes[i].Data.size())
            << Writes[i].Name;
    }
    EXPECT_EQ("Kestrune", Writes[26].Name);
    EXPECT_EQ(DWORD(REG_SZ), Writes[26].Type);
    EXPECT_EQ("Accel", Writes[3].Data) << "no terminating NUL";
    EXPECT_EQ("opengl32.dll", Writes[26].Data);

    EXPECT_EQ(0u, AsDword(ReadValue(HKEY_LOCAL_MACHINE, Key, "FirstTime")));
    EXPECT_EQ(1u, Settings.FirstTime) << "the field itself keeps its loaded value";
    EXPECT_EQ(0u, AsDword(ReadValue(HKEY_LOCAL_MACHINE, Key, "Primary")));
    EXPECT_EQ(1u, AsDword(ReadValue(HKEY_LOCAL_MACHINE, Key, "D3DHardware")));
    RegValue ddGuid = ReadValue(HKEY_LOCAL_MACHINE, Key, "DDGuid");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&SomeGuid), 16), ddGuid.Data) << "byte for byte";
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Key)) << "HKEY_LOCAL_MACHINE is written first";
}

TEST_F(SettingsSave, WhatIsSavedLoadsBackTheSame)
{
    SelectDevices();
    Settings = DefaultSettings;
    Settings.CurrentDriver = DRIVER_DX7;
    Settings.Logging = 2;
    Settings.Adapter = 1;
    Settings.DDGuid = DeviceCatalogue.DisplayDevices[1].Guid;
    Settings.D3DGuid = DeviceCatalogue.RenderDevices[0].Guid;
    SettingsRecord saved = Settings;
    saved.FirstTime = 0;
    ASSERT_EQ(1, SaveSettings());
    Settings = DefaultSettings;
    EXPECT_EQ(1, LoadSettings());
    EXPECT_EQ(0, memcmp(&saved, &Settings, sizeof Settings));
}

TEST_F(SettingsSave, AnEmptyDisplayListSavesTheEmptyEntry)
{
    DeviceCatalogue.DisplayCount = 0;
    EXPECT_EQ(1, SaveSettings());
    EXPECT_EQ(0u, AsDword(ReadValue(HKEY_LOCAL_MACHINE, Key, "Primary")));
    EXPECT_EQ(std::string(16, '\0'), ReadValue(HKEY_LOCAL_MACHINE, Key, "DDGuid").Data);
    EXPECT_EQ(0u, Writes[3].Data.size()) << "DDName of 0 bytes";
}

TEST_F(SettingsSave, RegistersTheDriverUnderTheFamilysKey)
{
    struct Case {
        OsKindRecord Os;
        const char *Path, *Other;
    } cases[] = {
        {{0, 1}, NTDrivers, Drivers9x},
        {{1, 0}, NTDrivers, Drivers9x},
        {{0, 0}, Drivers9x, NTDrivers},
    };
    for (const Case &c : cases) {
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, NTDrivers);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, Drivers9x);
        OsKind = c.Os;
        SaveSettings();
        RegValue value = ReadValue(HKEY_LOCAL_MACHINE, c.Path, "Kestrune");
        EXPECT_TRUE(value.Exists) << c.Path;
        EXPECT_EQ(DWORD(REG_SZ), value.Type);
        EXPECT_EQ("opengl32.dll", std::string(value.Data.c_str())) << c.Path;
        EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, c.Other, "Kestrune").Exists) << c.Other;
    }
}

// The store reports a failure by its result; the caller tells the user.
TEST_F(SettingsSave, AFailedValueStillWritesTheRestAndFails)
{
    FailingValue = "Logging";
    BoxCatcher boxes;
    EXPECT_EQ(0, SaveSettings());
    EXPECT_EQ(27u, Writes.size()) << "the values after the failed one are written too";
    EXPECT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, Key, "Multisample").Exists);
    EXPECT_TRUE(boxes.Calls().empty());
}

// Refusals made for real: keys whose access rights deny writing.
using SettingsSaveRefused = SettingsSave;

TEST_F(SettingsSaveRefused, WithoutMachineAccessTheUserKeyIsWrittenAndNoDriverRegistered)
{
    registry()->DenyWrites(HKEY_LOCAL_MACHINE, Key);
    registry()->DenyWrites(HKEY_LOCAL_MACHINE, NTDrivers);
    BoxCatcher boxes;
    EXPECT_EQ(1, SaveSettings());
    EXPECT_TRUE(boxes.Calls().empty());
    EXPECT_EQ(DefaultSettings.CurrentDriver, AsDword(ReadValue(HKEY_CURRENT_USER, Key, "CurrentDriver")));
    EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, Key, "CurrentDriver").Exists);
    EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, NTDrivers, "Kestrune").Exists);
    EXPECT_EQ(26u, Writes.size()) << "the registration never reached a write";
}

TEST_F(SettingsSaveRefused, WithNeitherRootNothingIsWrittenButTheRegistrationIsTried)
{
    registry()->DenyWrites(HKEY_LOCAL_MACHINE, Key);
    registry()->DenyWrites(HKEY_CURRENT_USER, Key);
    BoxCatcher boxes;
    EXPECT_EQ(0, SaveSettings());
    ASSERT_EQ(1u, Writes.size());
    EXPECT_EQ("Kestrune", Writes[0].Name);
    EXPECT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, NTDrivers, "Kestrune").Exists);
    EXPECT_TRUE(boxes.Calls().empty());
}
