// The driver's options as the program keeps them in memory, named after the
// registry values that hold them, and the two shared enumerations.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "devices/guid.h"

// Stored as "CurrentDriver"; a value above 3 counts as DRIVER_DISABLED.
enum DriverType : uint32_t {
    DRIVER_DISABLED = 0,
    DRIVER_DX7 = 1,
    DRIVER_DX8 = 2,
    DRIVER_DX9 = 3,
};

// Stored as "Rendering"; always derived from the chosen rendering device.
enum RenderingMode : uint32_t {
    RENDER_API_ONLY = 0,
    RENDER_SOFTWARE = 1,
    RENDER_HARDWARE = 2,
    RENDER_NONE = 3,
};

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

extern const SettingsRecord DefaultSettings;
extern SettingsRecord Settings;

// The 22 values read back from the registry, in reading order.
struct SettingsValue {
    const char *Name;
    size_t Offset;  // of the field in SettingsRecord
    size_t Size;    // 4, or 16 for the GUIDs
};
enum { SettingsValueCount = 22 };
extern const SettingsValue SettingsValues[SettingsValueCount];

// Copies a value read from the registry into its field, but only when
// exactly the field's size was read: a shorter or longer value would leave
// a mix of old and new bytes, so the field keeps what it had instead.
void StoreReadValue(const SettingsValue &value, const void *data, size_t sizeRead);

// The registry key of the settings, under either root.
extern const char SettingsKeyPath[];

// Registry persistence (settings/registry_store.cpp).
int LoadSettings();
int SaveSettings();
// Reads one value under HKEY_LOCAL_MACHINE; *size is the buffer's size on
// entry and the number of bytes read on return.
int ReadMachineValue(const char *subKey, const char *valueName, char *buffer, unsigned *size);

// Makes the text of "InstallLocation" (size bytes as read, perhaps without
// its terminator) a directory that ends in a backslash and a terminator
// within the 260 bytes of dir. Returns 0, leaving dir empty, when the value
// is empty or leaves no room; the caller then uses the current directory.
int InstallDirFromValue(char *dir, unsigned dirSize, const char *value, unsigned sizeRead);
