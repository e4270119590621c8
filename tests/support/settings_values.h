// The values of the settings key as the driver reads them, written out here
// apart from the program's own list: their names, kinds, defaults and the
// two orders, in which a save writes and a load reads them. Tests take the
// values from here wherever they need them, and check the program's list
// against it. Header only, for the native, fuzz and benchmark builds too.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string.h>

enum ExpectedKind {
    KIND_NUMBER,  // REG_DWORD, 4 bytes
    KIND_GUID,    // REG_BINARY, 16 bytes
    KIND_NAME,    // REG_SZ of the text's length, without its terminator
};

struct ExpectedValue {
    const char *Name;
    ExpectedKind Kind;
    uint32_t Default;  // of a number that is read back; a GUID's is all zero
    int LoadPlace;     // place among the values a load reads, from 1; 0: saved for the driver only
    bool Boolean;      // 0 or 1 as a control sets it
    bool RegistryOnly;  // read back, but no control of the program changes it
    bool MainPage;      // set from the Main page's controls by an apply
};

// In the order a save writes them.
inline constexpr ExpectedValue ExpectedValues[] = {
    {"CurrentDriver", KIND_NUMBER, 2, 2, false, false, true},
    {"Primary", KIND_NUMBER, 0, 0, false, false, false},
    {"DDGuid", KIND_GUID, 0, 21, false, false, true},
    {"DDName", KIND_NAME, 0, 0, false, false, false},
    {"D3DGuid", KIND_GUID, 0, 22, false, false, true},
    {"D3DName", KIND_NAME, 0, 0, false, false, false},
    {"D3DHardware", KIND_NUMBER, 0, 0, false, false, false},
    {"Logging", KIND_NUMBER, 0, 4, false, false, false},
    {"DebugLevel", KIND_NUMBER, 0, 5, false, false, false},
    {"Rendering", KIND_NUMBER, 3, 3, false, false, true},
    {"FirstTime", KIND_NUMBER, 1, 1, false, true, false},
    {"Multitexture", KIND_NUMBER, 1, 6, true, false, false},
    {"WaitForRetrace", KIND_NUMBER, 0, 7, true, false, false},
    {"FullscreenBlit", KIND_NUMBER, 1, 8, true, false, false},
    {"UseMipmaps", KIND_NUMBER, 1, 9, true, false, false},
    {"MessageBoxWarnings", KIND_NUMBER, 1, 10, true, true, false},
    {"PersistantDisplay", KIND_NUMBER, 0, 11, true, true, false},
    {"PersistantResources", KIND_NUMBER, 0, 12, true, true, false},
    {"FastFPU", KIND_NUMBER, 0, 13, true, false, false},
    {"HotKeySupport", KIND_NUMBER, 1, 14, true, true, false},
    {"MultiThreaded", KIND_NUMBER, 0, 15, true, false, false},
    {"AppCustomizations", KIND_NUMBER, 1, 16, true, false, false},
    {"SplashScreen", KIND_NUMBER, 1, 17, true, true, false},
    {"Adapter", KIND_NUMBER, 0, 18, false, false, true},
    {"TnL", KIND_NUMBER, 0, 19, false, false, false},
    {"Multisample", KIND_NUMBER, 0, 20, false, false, false},
};
inline constexpr size_t ExpectedValueCount = sizeof ExpectedValues / sizeof ExpectedValues[0];

// The size of a number or a GUID; 0 for a name, whose size is its text's.
constexpr size_t ExpectedSize(const ExpectedValue &value)
{
    return value.Kind == KIND_NUMBER ? 4 : value.Kind == KIND_GUID ? 16 : 0;
}

// How many values are read back, or the size of the record they fill:
// their fields and nothing else. Counted from the list, so that a value
// added to it is counted too.
constexpr size_t ReadBackTotal(bool sizes)
{
    size_t total = 0;
    for (const ExpectedValue &value : ExpectedValues) {
        if (value.LoadPlace != 0)
            total += sizes ? ExpectedSize(value) : 1;
    }
    return total;
}
inline constexpr size_t ExpectedReadBackCount = ReadBackTotal(false);
inline constexpr size_t ExpectedRecordSize = ReadBackTotal(true);

// The value a load reads at place (1 to ExpectedReadBackCount).
inline const ExpectedValue &LoadedValue(int place)
{
    const ExpectedValue *found = &ExpectedValues[0];
    for (const ExpectedValue &value : ExpectedValues) {
        if (value.LoadPlace == place)
            found = &value;
    }
    return *found;
}

// The value of that name; null for a name that is none of them.
inline const ExpectedValue *ExpectedValueNamed(const char *name)
{
    for (const ExpectedValue &value : ExpectedValues) {
        if (strcmp(value.Name, name) == 0)
            return &value;
    }
    return nullptr;
}

// Where a load leaves a read-back value: the record holds the fields in the
// order a load reads them (the numbers' 4 bytes each, then the GUIDs' 16),
// with no gaps.
inline size_t ExpectedFieldOffset(int place)
{
    size_t offset = 0;
    for (int before = 1; before < place; ++before)
        offset += ExpectedSize(LoadedValue(before));
    return offset;
}
