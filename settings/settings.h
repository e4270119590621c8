// The driver's options: the registry values of the settings key, listed
// once, and the Settings record, its defaults and the value table made from
// that list.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "common/driver_types.h"
#include "common/guid.h"

// Every value of the settings key, one line each, in the order a load reads
// them and the record holds them. The columns:
//   the value's name, which is also its Settings field's;
//   its kind: NUMBER (REG_DWORD, 4 bytes), GUID (REG_BINARY, the 16 bytes as
//     laid out in memory) or NAME (REG_SZ of the text's length, without its
//     terminator);
//   its default, the field's value at program start (none without a field);
//   where a save takes it from: FIELD, its Settings field; DISPLAY(f) or
//     RENDER(f), field f of the selected display or rendering device; ZERO,
//     the number 0 ("FirstTime", which a save always stores as 0);
//   READ_BACK, a field that a load fills, or SAVED_ONLY, a fact for the
//     driver alone, with no field;
//   its place among the values a save writes, from 1;
//   MAIN for a field that the window's Main page owns (the driver, the
//     rendering choice and the devices chosen), else OTHER.
// A value that no page shows is one more line here, with the next place,
// before the blank line that ends the list.
#define KESTRUNE_SETTINGS_VALUES(VALUE)                                         \
    VALUE(FirstTime, NUMBER, 1, ZERO, READ_BACK, 11, OTHER)                     \
    VALUE(CurrentDriver, NUMBER, DRIVER_DX8, FIELD, READ_BACK, 1, MAIN)         \
    VALUE(Rendering, NUMBER, RENDER_NONE, FIELD, READ_BACK, 10, MAIN)           \
    VALUE(Logging, NUMBER, 0, FIELD, READ_BACK, 8, OTHER)                       \
    VALUE(DebugLevel, NUMBER, 0, FIELD, READ_BACK, 9, OTHER)                    \
    VALUE(Multitexture, NUMBER, 1, FIELD, READ_BACK, 12, OTHER)                 \
    VALUE(WaitForRetrace, NUMBER, 0, FIELD, READ_BACK, 13, OTHER)               \
    VALUE(FullscreenBlit, NUMBER, 1, FIELD, READ_BACK, 14, OTHER)               \
    VALUE(UseMipmaps, NUMBER, 1, FIELD, READ_BACK, 15, OTHER)                   \
    VALUE(MessageBoxWarnings, NUMBER, 1, FIELD, READ_BACK, 16, OTHER)           \
    VALUE(PersistantDisplay, NUMBER, 0, FIELD, READ_BACK, 17, OTHER)            \
    VALUE(PersistantResources, NUMBER, 0, FIELD, READ_BACK, 18, OTHER)          \
    VALUE(FastFPU, NUMBER, 0, FIELD, READ_BACK, 19, OTHER)                      \
    VALUE(HotKeySupport, NUMBER, 1, FIELD, READ_BACK, 20, OTHER)                \
    VALUE(MultiThreaded, NUMBER, 0, FIELD, READ_BACK, 21, OTHER)                \
    VALUE(AppCustomizations, NUMBER, 1, FIELD, READ_BACK, 22, OTHER)            \
    VALUE(SplashScreen, NUMBER, 1, FIELD, READ_BACK, 23, OTHER)                 \
    VALUE(Adapter, NUMBER, 0, FIELD, READ_BACK, 24, MAIN)                       \
    VALUE(TnL, NUMBER, 0, FIELD, READ_BACK, 25, OTHER)                          \
    VALUE(Multisample, NUMBER, 0, FIELD, READ_BACK, 26, OTHER)                  \
    VALUE(DDGuid, GUID, {}, DISPLAY(Guid), READ_BACK, 3, MAIN)                  \
    VALUE(D3DGuid, GUID, {}, RENDER(Guid), READ_BACK, 5, MAIN)                  \
    VALUE(Primary, NUMBER, none, DISPLAY(IsPrimary), SAVED_ONLY, 2, OTHER)      \
    VALUE(DDName, NAME, none, DISPLAY(Name), SAVED_ONLY, 4, OTHER)              \
    VALUE(D3DName, NAME, none, RENDER(Name), SAVED_ONLY, 6, OTHER)              \
    VALUE(D3DHardware, NUMBER, none, RENDER(IsHardware), SAVED_ONLY, 7, OTHER)  \


// The C type of each kind's field.
#define KST_FIELD_TYPE_NUMBER uint32_t
#define KST_FIELD_TYPE_GUID GUID
#define KST_FIELD_READ_BACK(type, name) type name;
#define KST_FIELD_SAVED_ONLY(type, name)
#define KST_FIELD(name, kind, initial, source, readBack, savedAs, page) \
    KST_FIELD_##readBack(KST_FIELD_TYPE_##kind, name)

struct SettingsRecord {
    KESTRUNE_SETTINGS_VALUES(KST_FIELD)
};

#undef KST_FIELD

// The defaults, which are the record's value at program start.
extern const SettingsRecord DefaultSettings;
extern SettingsRecord Settings;

enum SettingsValueType {
    VALUE_NUMBER,  // REG_DWORD, 4 bytes
    VALUE_GUID,    // REG_BINARY, the 16 bytes of a GUID as laid out in memory
    VALUE_NAME,    // REG_SZ of the text's length, without its terminator
};
enum SettingsValueSource {
    FROM_SETTINGS,  // a field of Settings
    FROM_DISPLAY,   // a field of the selected display device
    FROM_RENDER,    // a field of the selected rendering device
    ALWAYS_ZERO,    // the number 0 ("FirstTime")
};
struct SettingsValue {
    const char *Name;
    SettingsValueType Type;
    SettingsValueSource Source;  // where a save takes the value from
    size_t DeviceOffset;         // FROM_DISPLAY, FROM_RENDER: of the field in DeviceRecord
    int ReadBack;                // 1: a load reads it into the Settings field at FieldOffset
    size_t FieldOffset;
    int MainPage;                // 1: a field of the window's Main page
};

// The values of the list: all of them, those read back, and the table in
// the list's order; SaveOrder gives the table's indices in the order a
// save writes them.
#define KST_COUNT_READ_BACK 1
#define KST_COUNT_SAVED_ONLY 0
#define KST_COUNT_VALUE(name, kind, initial, source, readBack, savedAs, page) +1
#define KST_COUNT_FIELD(name, kind, initial, source, readBack, savedAs, page) +KST_COUNT_##readBack
enum {
    SettingsValueCount = 0 KESTRUNE_SETTINGS_VALUES(KST_COUNT_VALUE),
    ReadBackValueCount = 0 KESTRUNE_SETTINGS_VALUES(KST_COUNT_FIELD),
};
#undef KST_COUNT_VALUE
#undef KST_COUNT_FIELD
extern const SettingsValue SettingsValues[SettingsValueCount];
struct SaveOrderTable {
    uint8_t Index[SettingsValueCount];
};
extern const SaveOrderTable SaveOrder;

// The size of a number (4) or a GUID (16); 0 for a name, whose size is its
// text's length.
size_t FixedSize(const SettingsValue &value);

// Copies a value read from the registry into its Settings field, but only
// when exactly the field's size was read: a shorter or longer value would
// leave a mix of old and new bytes, so the field keeps what it had instead.
// A value that is not read back changes nothing.
void StoreReadValue(const SettingsValue &value, const void *data, size_t sizeRead);

// The registry key of the settings, under either root.
extern const char SettingsKeyPath[];

// Makes the text of "InstallLocation" (size bytes as read, perhaps without
// its terminator) a directory that ends in a backslash and a terminator
// within the 260 bytes of dir. Returns 0, leaving dir empty, when the value
// is empty or leaves no room; the caller then uses the current directory.
int InstallDirFromValue(char *dir, unsigned dirSize, const char *value, unsigned sizeRead);
