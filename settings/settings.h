// The driver's options as the program keeps them in memory, named after the
// registry values that hold them.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "common/driver_types.h"
#include "common/guid.h"

struct SettingsRecord {
    uint32_t FirstTime;
    uint32_t CurrentDriver;
    uint32_t Rendering;
    uint32_t Logging;
    uint32_t DebugLevel;
    uint32_t Multitexture;
    uint32_t WaitForRetrace;
    uint32_t FullscreenBlit;
    uint32_t UseMipmaps;
    uint32_t MessageBoxWarnings;
    uint32_t PersistantDisplay;
    uint32_t PersistantResources;
    uint32_t FastFPU;
    uint32_t HotKeySupport;
    uint32_t MultiThreaded;
    uint32_t AppCustomizations;
    uint32_t SplashScreen;
    uint32_t Adapter;
    uint32_t TnL;
    uint32_t Multisample;
    GUID DDGuid;
    GUID D3DGuid;
};

// The defaults, which are the record's value at program start.
extern const SettingsRecord DefaultSettings;
extern SettingsRecord Settings;

// The 26 values a save writes, in the order it writes them, and the 22 of
// them that the program reads back into their Settings fields. The two
// GUIDs are saved from the selected devices and read back into "DDGuid" and
// "D3DGuid"; the selection's other device facts ("Primary", "DDName",
// "D3DName", "D3DHardware") are for the driver only; "FirstTime" is always
// saved as 0.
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
    size_t SourceOffset;         // of the field in SettingsRecord or in DeviceRecord
    int ReadBack;                // 1: LoadSettings reads it into the Settings field at FieldOffset
    size_t FieldOffset;
};
enum { SettingsValueCount = 26, ReadBackValueCount = 22 };
extern const SettingsValue SettingsValues[SettingsValueCount];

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
