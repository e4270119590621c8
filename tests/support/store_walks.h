// The fixture of the table test of the settings' load and save walks, which
// runs over any store: one kept in memory (natively and under Wine) and the
// registry itself (under Wine). Every call the walks make is recorded as a
// line, so that a case can state the whole conversation.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/device_catalogue.h"
#include "common/text_utils.h"
#include "settings/settings_store.h"

inline constexpr GUID SomeDeviceGuid = {0x11223344, 0x5566, 0x7788, {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x01}};

// A display and a rendering device selected for a save, both of
// SomeDeviceGuid: the display device "Accel", not the primary one, and the
// hardware device "Direct3D HAL".
inline void SelectSavedDevices()
{
    DeviceCatalogue.DisplayCount = 2;
    DeviceCatalogue.DisplayDevices[1].IsPrimary = 0;
    DeviceCatalogue.DisplayDevices[1].Guid = SomeDeviceGuid;
    CopyText(DeviceCatalogue.DisplayDevices[1].Name, DeviceNameSize, "Accel");
    DeviceCatalogue.SelectedDisplay = 1;
    DeviceCatalogue.RenderCount = 1;
    DeviceCatalogue.RenderDevices[0].IsHardware = 1;
    DeviceCatalogue.RenderDevices[0].Guid = SomeDeviceGuid;
    CopyText(DeviceCatalogue.RenderDevices[0].Name, DeviceNameSize, "Direct3D HAL");
}

// A store as a test drives it: the store the walks use, and ways to put a
// value in place, ask for one, refuse writing and fail one write.
class StoreUnderTest {
public:
    virtual ~StoreUnderTest() = default;
    virtual const SettingsStore &Store() = 0;
    // Stores bytes as value name of the settings key under root, creating the key.
    virtual void Put(StoreRoot root, const char *name, const std::string &bytes) = 0;
    virtual bool Has(StoreRoot root, const char *name) = 0;
    // The key under root exists and can be read, but not opened for writing.
    virtual void Refuse(StoreRoot root) = 0;
    // Writing value name fails (the others still succeed).
    virtual void FailWrite(const char *name) = 0;
};
typedef StoreUnderTest *(*StoreMaker)();

// The settings key in memory: a map of values under each root.
class MemoryStore : public StoreUnderTest {
public:
    MemoryStore() { Current = this; }
    ~MemoryStore() override { Current = nullptr; }
    const SettingsStore &Store() override
    {
        static const SettingsStore store = {Open, Read, Write, Close};
        return store;
    }
    void Put(StoreRoot root, const char *name, const std::string &bytes) override
    {
        Keys[root].Exists = true;
        Keys[root].Values[name] = bytes;
    }
    bool Has(StoreRoot root, const char *name) override { return Keys[root].Values.count(name) != 0; }
    void Refuse(StoreRoot root) override
    {
        Keys[root].Exists = true;
        Keys[root].Refused = true;
    }
    void FailWrite(const char *name) override { Failing = name; }

private:
    struct Key {
        bool Exists = false, Refused = false;
        std::map<std::string, std::string> Values;
    };
    Key Keys[2];
    std::string Failing;
    static MemoryStore *Current;

    static void *Open(StoreRoot root, StoreAccess access)
    {
        Key &key = Current->Keys[root];
        if (access == STORE_READ)
            return key.Exists ? &key : nullptr;
        if (key.Refused || (access == STORE_UPDATE && !key.Exists))
            return nullptr;
        key.Exists = true;
        return &key;
    }
    // As RegQueryValueExA: a value larger than the buffer is not read.
    static int Read(void *key, const char *name, void *data, size_t *size)
    {
        auto &values = static_cast<Key *>(key)->Values;
        auto found = values.find(name);
        if (found == values.end() || found->second.size() > *size)
            return 0;
        found->second.copy(static_cast<char *>(data), found->second.size());
        *size = found->second.size();
        return 1;
    }
    static int Write(void *key, const char *name, SettingsValueType, const void *data, size_t size)
    {
        if (Current->Failing == name)
            return 0;
        static_cast<Key *>(key)->Values[name] = std::string(static_cast<const char *>(data), size);
        return 1;
    }
    static void Close(void *, StoreAccess) {}
};
inline MemoryStore *MemoryStore::Current = nullptr;

// The walks' calls, each as a line ("open user for reading", "read
// FirstTime 4", "write DDName name 5", "close"), passed on to the store
// under test.
class StoreRecorder {
public:
    explicit StoreRecorder(StoreUnderTest &inner) : inner_(inner.Store())
    {
        Current = this;
    }
    ~StoreRecorder() { Current = nullptr; }
    const SettingsStore &Store()
    {
        static const SettingsStore store = {Open, Read, Write, Close};
        return store;
    }
    std::vector<std::string> Calls;
    std::map<std::string, std::string> Written;  // the bytes of each value written

private:
    const SettingsStore &inner_;
    static StoreRecorder *Current;

    static void *Open(StoreRoot root, StoreAccess access)
    {
        void *key = Current->inner_.Open(root, access);
        static const char *const Accesses[] = {" for reading", " for writing", " for updating"};
        Current->Calls.push_back(std::string("open ") + (root == STORE_USER ? "user" : "machine") + Accesses[access] +
                                 (key ? "" : ": refused"));
        return key;
    }
    static int Read(void *key, const char *name, void *data, size_t *size)
    {
        Current->Calls.push_back("read " + std::string(name) + " " + std::to_string(*size));
        return Current->inner_.Read(key, name, data, size);
    }
    static int Write(void *key, const char *name, SettingsValueType type, const void *data, size_t size)
    {
        static const char *const Kinds[] = {"number", "guid", "name"};
        Current->Calls.push_back("write " + std::string(name) + " " + Kinds[type] + " " + std::to_string(size));
        Current->Written[name] = std::string(static_cast<const char *>(data), size);
        return Current->inner_.Write(key, name, type, data, size);
    }
    static void Close(void *key, StoreAccess access)
    {
        Current->Calls.push_back("close");
        Current->inner_.Close(key, access);
    }
};
inline StoreRecorder *StoreRecorder::Current = nullptr;

// The table test's fixture: the store the parameter makes, and a recorder
// in front of it. The cases are in tests/logic/settings_store_test.cpp.
class SettingsWalk : public ::testing::TestWithParam<StoreMaker> {
protected:
    void SetUp() override;
    void TearDown() override;
    StoreUnderTest &Backend() { return *backend_; }
    StoreRecorder &Recorder() { return *recorder_; }
    const SettingsStore &Store() { return recorder_->Store(); }

private:
    std::unique_ptr<StoreUnderTest> backend_;
    std::unique_ptr<StoreRecorder> recorder_;
};
