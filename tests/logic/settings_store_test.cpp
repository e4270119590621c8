// The load and save walks of the settings over a store, as a table of the
// calls they make: the order of the values, their kinds and sizes, and the
// fallback between the user's key and the machine's. The same cases run
// over a store in memory here and over the registry under Wine
// (tests/wine/registry_store_test.cpp).
#include <gtest/gtest.h>

#include <string.h>

#include "common/device_catalogue.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "support/program_state.h"
#include "support/settings_values.h"
#include "support/store_walks.h"

// Runs LoadSettingsFrom, LoadMachineSettingFrom and SaveSettingsTo over a store and compares the
// calls they make and the values they leave. Each test gets a new backend from its parameter, with
// a StoreRecorder built around it. A test prepares keys through Backend(), hands Store() to the
// code under test, then reads Recorder().Calls and Written. ReadsOfALoad and WritesOfASave derive
// the expected calls from the tests' own table of values, so a change of order, kind or size in
// the program shows up here.
void SettingsWalk::SetUp()
{
    ResetProgramState();
    backend_.reset(GetParam()());
    recorder_.reset(new StoreRecorder(*backend_));
}

void SettingsWalk::TearDown()
{
    // The recorder was built on the backend, so it has to go first.
    recorder_.reset();
    backend_.reset();
    ResetProgramState();
}

namespace {

const GUID SomeGuid = SomeDeviceGuid;

// The value's four bytes as they lie in memory, so the result can be put into a store or compared
// with written data directly.
std::string Dword(uint32_t value)
{
    return std::string(reinterpret_cast<const char *>(&value), 4);
}

std::string GuidBytes(const GUID &guid)
{
    // The explicit size matters: a GUID may contain zero bytes, at which a plain C string would
    // end.
    return std::string(reinterpret_cast<const char *>(&guid), sizeof guid);
}

// The calls of a load that finds its key: every value read back, in the
// order a load reads them, each asked for its field's size.
std::vector<std::string> ReadsOfALoad()
{
    std::vector<std::string> calls;
    // Places count from 1, because a place of 0 marks a value that is saved but not read back.
    for (int place = 1; place <= (int)ExpectedReadBackCount; ++place) {
        const ExpectedValue &value = LoadedValue(place);
        calls.push_back("read " + std::string(value.Name) + " " + std::to_string(ExpectedSize(value)));
    }
    return calls;
}

// The first list is taken by value, so appending changes a copy and a case's Opens stays as
// written.
std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string> &then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// The calls of a save that has its key: every value, in the order a save
// writes them, of its kind and size, with the devices above selected.
std::vector<std::string> WritesOfASave()
{
    // Indexed by value.Kind, so the words must stand in the order of KIND_NUMBER, KIND_GUID and
    // KIND_NAME.
    static const char *const Kinds[] = {"number", "guid", "name"};
    std::vector<std::string> calls;
    for (const ExpectedValue &value : ExpectedValues) {
        size_t size = ExpectedSize(value);
        // A name has no fixed size: it is written at its text's length without the terminator, 5
        // for "Accel" and 12 for "Direct3D HAL". Both texts must match the devices that
        // SelectSavedDevices sets up.
        if (value.Kind == KIND_NAME)
            size = strcmp(value.Name, "DDName") == 0 ? strlen("Accel") : strlen("Direct3D HAL");
        calls.push_back("write " + std::string(value.Name) + " " + Kinds[value.Kind] + " " + std::to_string(size));
    }
    return calls;
}

}  // namespace

TEST_P(SettingsWalk, LoadsReadTheUserKeyElseTheMachines)
{
    struct Case {
        const char *Title;
        bool User, Machine;
        uint32_t Driver;  // what the load leaves: 3 from the user's key, 1 from the machine's
        std::vector<std::string> Opens;
        int Result;
    } cases[] = {
        {"no key", false, false, 2, {"open user for reading: refused", "open machine for reading: refused"}, 0},
        {"only the machine's key", false, true, 1, {"open user for reading: refused", "open machine for reading"}, 1},
        {"both keys", true, true, 3, {"open user for reading"}, 1},
        {"only the user's key", true, false, 3, {"open user for reading"}, 1},
    };
    for (const Case &c : cases) {
        // Restarting the fixture by hand gives each case an empty store, an empty call list and
        // default settings; otherwise keys put by one case would be found by the next.
        TearDown();
        SetUp();
        // The two keys hold different drivers, 1 and 3, and the default is 2, so the driver left
        // after the load tells which key was read.
        if (c.Machine)
            Backend().Put(STORE_MACHINE, "CurrentDriver", Dword(1));
        if (c.User)
            Backend().Put(STORE_USER, "CurrentDriver", Dword(3));
        EXPECT_EQ(c.Result, LoadSettingsFrom(Store())) << c.Title;
        std::vector<std::string> calls = c.Opens;
        // A load that opens no key makes no reads and has nothing to close. One that does asks for
        // every value, even though just one is stored, and closes once.
        if (c.Result)
            calls = Joined(Joined(c.Opens, ReadsOfALoad()), {"close"});
        EXPECT_EQ(calls, Recorder().Calls) << c.Title;
        EXPECT_EQ(c.Driver, Settings.CurrentDriver) << c.Title;
        // Comparing the whole record catches a read of an absent value that disturbs its field.
        SettingsRecord expected = DefaultSettings;
        expected.CurrentDriver = c.Driver;
        EXPECT_EQ(0, memcmp(&expected, &Settings, sizeof Settings)) << c.Title << ": missing values keep their defaults";
    }
}

// Each value read back lands in the field of its name: the record holds
// the fields in the order a load reads them.
TEST_P(SettingsWalk, LoadsEveryValueIntoItsField)
{
    unsigned char expected[ExpectedRecordSize];
    for (int place = 1; place <= (int)ExpectedReadBackCount; ++place) {
        const ExpectedValue &value = LoadedValue(place);
        // Numbers differ by place, 101 for place 1 and 102 for place 2, so a number that lands in
        // another number's field is noticed.
        std::string bytes = value.Kind == KIND_GUID ? GuidBytes(SomeGuid) : Dword(100 + place);
        Backend().Put(STORE_MACHINE, value.Name, bytes);
        memcpy(expected + ExpectedFieldOffset(place), bytes.data(), bytes.size());
    }
    // With another record size the offsets would not line up, so the test stops before it compares
    // bytes.
    ASSERT_EQ(sizeof expected, sizeof Settings);
    EXPECT_EQ(1, LoadSettingsFrom(Store()));
    for (int place = 1; place <= (int)ExpectedReadBackCount; ++place) {
        size_t offset = ExpectedFieldOffset(place);
        EXPECT_EQ(0, memcmp(expected + offset, reinterpret_cast<const char *>(&Settings) + offset,
                            ExpectedSize(LoadedValue(place))))
            << LoadedValue(place).Name;
    }
}

// A value changes its field only when exactly the field's size was read.
TEST_P(SettingsWalk, LoadsLeaveFieldsAloneForValuesOfAnotherSize)
{
    // TnL is the control: its 4 bytes are its field's size, so it must change. The others are too
    // short or too long for fields of 4 and 16 bytes.
    const std::pair<const char *, size_t> values[] = {
        {"CurrentDriver", 2}, {"Rendering", 8}, {"TnL", 4}, {"DDGuid", 8}, {"D3DGuid", 20},
    };
    for (const auto &value : values)
        Backend().Put(STORE_USER, value.first, std::string(value.second, '\3'));
    // Both GUIDs start with known contents, so even a partly overwritten field would show.
    Settings.DDGuid = SomeGuid;
    Settings.D3DGuid = SomeGuid;
    LoadSettingsFrom(Store());
    EXPECT_EQ(DefaultSettings.CurrentDriver, Settings.CurrentDriver);
    EXPECT_EQ(DefaultSettings.Rendering, Settings.Rendering);
    EXPECT_EQ(0x03030303u, Settings.TnL);
    EXPECT_TRUE(GuidEqual(SomeGuid, Settings.DDGuid)) << "a short GUID must not mix old and new bytes";
    EXPECT_TRUE(GuidEqual(SomeGuid, Settings.D3DGuid)) << "a long GUID is not read at all";
}

TEST_P(SettingsWalk, AMachineSettingIsReadFromTheMachinesKeyAlone)
{
    // The user's key has the value but is not consulted: the call returns 0 and the default stays.
    Backend().Put(STORE_USER, "CurrentDriver", Dword(3));
    EXPECT_EQ(0, LoadMachineSettingFrom(Store(), "CurrentDriver"));
    EXPECT_EQ(DefaultSettings.CurrentDriver, Settings.CurrentDriver);
    Backend().Put(STORE_MACHINE, "CurrentDriver", Dword(0));
    // The failed call above was recorded too, and has to go before the exact comparison below.
    Recorder().Calls.clear();
    EXPECT_EQ(1, LoadMachineSettingFrom(Store(), "CurrentDriver"));
    std::vector<std::string> expected = {"open machine for reading", "read CurrentDriver 4", "close"};
    EXPECT_EQ(expected, Recorder().Calls);
    EXPECT_EQ(0u, Settings.CurrentDriver);
}

// Where a save goes: the machine's key, with the user's copy written too
// where the user has one (a load reads it first); the user's key alone
// when the machine's cannot be created, which the outcome tells apart.
TEST_P(SettingsWalk, SavesWriteEveryValueToTheMachinesKeyElseTheUsers)
{
    const std::vector<std::string> save = Joined(WritesOfASave(), {"close"});
    const std::vector<std::string> noCopy = {"open user for updating: refused", "open user for reading: refused"};
    struct Case {
        const char *Title;
        bool UserCopy, MachineRefused, UserRefused;
        std::vector<std::string> Calls;
        SaveOutcome Outcome;
        bool InMachine, InUser;  // where the values are afterwards
    } cases[] = {
        {"both writable, no user's copy", false, false, false,
         Joined(Joined({"open machine for writing"}, save), noCopy), SAVED_FOR_MACHINE, true, false},
        {"a user's copy", true, false, false,
         Joined(Joined(Joined({"open machine for writing"}, save), {"open user for updating"}), save),
         SAVED_FOR_MACHINE, true, true},
        {"a user's copy that refuses writing", true, false, true,
         Joined(Joined({"open machine for writing"}, save),
                {"open user for updating: refused", "open user for reading", "close"}),
         SAVE_FAILED, true, false},
        {"the machine's key refused", false, true, false,
         Joined({"open machine for writing: refused", "open user for writing"}, save), SAVED_FOR_USER, false, true},
        {"both refused", false, true, true, {"open machine for writing: refused", "open user for writing: refused"},
         SAVE_FAILED, false, false},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        SelectSavedDevices();
        if (c.UserCopy)
            Backend().Put(STORE_USER, "Logging", Dword(2));
        if (c.MachineRefused)
            Backend().Refuse(STORE_MACHINE);
        if (c.UserRefused)
            Backend().Refuse(STORE_USER);
        EXPECT_EQ(c.Outcome, SaveSettingsTo(Store())) << c.Title;
        EXPECT_EQ(c.Calls, Recorder().Calls) << c.Title;
        EXPECT_EQ(c.InMachine, Backend().Has(STORE_MACHINE, "Multisample")) << c.Title;
        EXPECT_EQ(c.InUser, Backend().Has(STORE_USER, "Multisample")) << c.Title;
    }
}

TEST_P(SettingsWalk, SavesTakeTheDevicesFactsAndAZeroFirstTime)
{
    SelectSavedDevices();
    Settings.FirstTime = 1;
    Settings.CurrentDriver = DRIVER_DX9;
    Settings.DDGuid = GUID{};  // a save takes the GUIDs from the selected devices
    ASSERT_EQ(SAVED_FOR_MACHINE, SaveSettingsTo(Store()));
    std::map<std::string, std::string> &written = Recorder().Written;
    EXPECT_EQ(Dword(3), written["CurrentDriver"]);
    EXPECT_EQ(Dword(0), written["FirstTime"]);
    EXPECT_EQ(1u, Settings.FirstTime) << "the field itself keeps its loaded value";
    EXPECT_EQ(Dword(0), written["Primary"]);
    EXPECT_EQ(GuidBytes(SomeGuid), written["DDGuid"]);
    EXPECT_EQ("Accel", written["DDName"]) << "no terminating NUL";
    EXPECT_EQ(GuidBytes(SomeGuid), written["D3DGuid"]);
    EXPECT_EQ("Direct3D HAL", written["D3DName"]);
    EXPECT_EQ(Dword(1), written["D3DHardware"]);
}

TEST_P(SettingsWalk, SavesWithAnEmptyDisplayListStoreTheEmptyEntry)
{
    ASSERT_EQ(SAVED_FOR_MACHINE, SaveSettingsTo(Store()));
    EXPECT_EQ(Dword(0), Recorder().Written["Primary"]);
    EXPECT_EQ(std::string(16, '\0'), Recorder().Written["DDGuid"]);
    EXPECT_EQ("", Recorder().Written["DDName"]);
}

TEST_P(SettingsWalk, AFailedWriteStillWritesTheRestAndFails)
{
    SelectSavedDevices();
    Backend().FailWrite("Logging");
    EXPECT_EQ(SAVE_FAILED, SaveSettingsTo(Store()));
    EXPECT_EQ(Joined(Joined(Joined({"open machine for writing"}, WritesOfASave()), {"close"}),
                     {"open user for updating: refused", "open user for reading: refused"}),
              Recorder().Calls);
    EXPECT_TRUE(Backend().Has(STORE_MACHINE, "Multisample")) << "the values after the failed one are written too";
    EXPECT_FALSE(Backend().Has(STORE_MACHINE, "Logging"));
}

TEST_P(SettingsWalk, WhatIsSavedLoadsBackTheSame)
{
    SelectSavedDevices();
    Settings.CurrentDriver = DRIVER_DX7;
    Settings.Logging = 2;
    Settings.Adapter = 1;
    Settings.DDGuid = DeviceCatalogue.DisplayDevices[1].Guid;
    Settings.D3DGuid = DeviceCatalogue.RenderDevices[0].Guid;
    SettingsRecord saved = Settings;
    saved.FirstTime = 0;
    ASSERT_EQ(SAVED_FOR_MACHINE, SaveSettingsTo(Store()));
    Settings = DefaultSettings;
    EXPECT_EQ(1, LoadSettingsFrom(Store()));
    EXPECT_EQ(0, memcmp(&saved, &Settings, sizeof Settings));
}

// What a window saves for the devices while its Settings page was never
// shown: the facts saved now, from the key a load reads, each only when
// its value is there and of its size; a name as long as the record holds.
TEST_P(SettingsWalk, SavedDeviceFactsLoadBackIntoRecords)
{
    const std::string longest(DeviceNameSize - 1, 'n');
    Backend().Put(STORE_MACHINE, "DDName", "the machine's");
    Backend().Put(STORE_USER, "DDName", longest);
    Backend().Put(STORE_USER, "Primary", Dword(1));
    Backend().Put(STORE_USER, "DDGuid", GuidBytes(SomeGuid));
    Backend().Put(STORE_USER, "D3DName", std::string(DeviceNameSize, 'x'));  // no room for its end
    Backend().Put(STORE_USER, "D3DHardware", std::string("\1\0", 2));
    DeviceRecord display = {}, render = {};
    CopyText(render.Name, DeviceNameSize, "kept");
    render.IsHardware = 7;
    render.Guid = SomeGuid;
    ASSERT_EQ(1, LoadSavedDevicesFrom(Store(), &display, &render));
    EXPECT_EQ(longest, display.Name);
    EXPECT_EQ(1, display.IsPrimary);
    EXPECT_TRUE(GuidEqual(SomeGuid, display.Guid));
    EXPECT_STREQ("kept", render.Name) << "a name too long for the record is not read";
    EXPECT_EQ(7, render.IsHardware) << "a number of two bytes is not read";
    EXPECT_TRUE(GuidEqual(SomeGuid, render.Guid)) << "a missing GUID leaves the record's";
}

// SetUp puts the returned store into backend_, which then owns it.
static StoreUnderTest *MakeMemoryStore()
{
    return new MemoryStore;
}
// The parameter is a function that makes a store, not a store, so each SetUp, including those
// called within a loop, starts with an empty one.
INSTANTIATE_TEST_SUITE_P(Memory, SettingsWalk, ::testing::Values(&MakeMemoryStore));
