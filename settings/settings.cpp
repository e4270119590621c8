#include "settings/settings.h"

#include <string.h>

#include "common/device_catalogue.h"
#include "common/run_state.h"

const SettingsRecord DefaultSettings = {
    /* FirstTime */ 1,
    /* CurrentDriver */ DRIVER_DX8,
    /* Rendering */ RENDER_NONE,
    /* Logging */ 0,
    /* DebugLevel */ 0,
    /* Multitexture */ 1,
    /* WaitForRetrace */ 0,
    /* FullscreenBlit */ 1,
    /* UseMipmaps */ 1,
    /* MessageBoxWarnings */ 1,
    /* PersistantDisplay */ 0,
    /* PersistantResources */ 0,
    /* FastFPU */ 0,
    /* HotKeySupport */ 1,
    /* MultiThreaded */ 0,
    /* AppCustomizations */ 1,
    /* SplashScreen */ 1,
    /* Adapter */ 0,
    /* TnL */ 0,
    /* Multisample */ 0,
    /* DDGuid */ {},
    /* D3DGuid */ {},
};

SettingsRecord Settings = DefaultSettings;

const char SettingsKeyPath[] = "Software\\Vantrel Software\\Kestrune";

// A Settings field saved and read back; a device field saved and, for the
// GUIDs, read back into a Settings field; a device field only saved.
#define SETTING(field, type) {#field, type, FROM_SETTINGS, offsetof(SettingsRecord, field), 1, offsetof(SettingsRecord, field)}
#define DEVICE_GUID(field, source) {#field, VALUE_GUID, source, offsetof(DeviceRecord, Guid), 1, offsetof(SettingsRecord, field)}
#define DEVICE_FACT(name, type, source, field) {name, type, source, offsetof(DeviceRecord, field), 0, 0}

const SettingsValue SettingsValues[SettingsValueCount] = {
    SETTING(CurrentDriver, VALUE_NUMBER),
    DEVICE_FACT("Primary", VALUE_NUMBER, FROM_DISPLAY, IsPrimary),
    DEVICE_GUID(DDGuid, FROM_DISPLAY),
    DEVICE_FACT("DDName", VALUE_NAME, FROM_DISPLAY, Name),
    DEVICE_GUID(D3DGuid, FROM_RENDER),
    DEVICE_FACT("D3DName", VALUE_NAME, FROM_RENDER, Name),
    DEVICE_FACT("D3DHardware", VALUE_NUMBER, FROM_RENDER, IsHardware),
    SETTING(Logging, VALUE_NUMBER),
    SETTING(DebugLevel, VALUE_NUMBER),
    SETTING(Rendering, VALUE_NUMBER),
    {"FirstTime", VALUE_NUMBER, ALWAYS_ZERO, 0, 1, offsetof(SettingsRecord, FirstTime)},
    SETTING(Multitexture, VALUE_NUMBER),
    SETTING(WaitForRetrace, VALUE_NUMBER),
    SETTING(FullscreenBlit, VALUE_NUMBER),
    SETTING(UseMipmaps, VALUE_NUMBER),
    SETTING(MessageBoxWarnings, VALUE_NUMBER),
    SETTING(PersistantDisplay, VALUE_NUMBER),
    SETTING(PersistantResources, VALUE_NUMBER),
    SETTING(FastFPU, VALUE_NUMBER),
    SETTING(HotKeySupport, VALUE_NUMBER),
    SETTING(MultiThreaded, VALUE_NUMBER),
    SETTING(AppCustomizations, VALUE_NUMBER),
    SETTING(SplashScreen, VALUE_NUMBER),
    SETTING(Adapter, VALUE_NUMBER),
    SETTING(TnL, VALUE_NUMBER),
    SETTING(Multisample, VALUE_NUMBER),
};

#undef SETTING
#undef DEVICE_GUID
#undef DEVICE_FACT

size_t FixedSize(const SettingsValue &value)
{
    switch (value.Type) {
    case VALUE_NUMBER:
        return 4;
    case VALUE_GUID:
        return sizeof(GUID);
    default:
        return 0;
    }
}

void StoreReadValue(const SettingsValue &value, const void *data, size_t sizeRead)
{
    if (!value.ReadBack || sizeRead != FixedSize(value))
        return;
    memcpy(reinterpret_cast<char *>(&Settings) + value.FieldOffset, data, sizeRead);
}

int InstallDirFromValue(char *dir, unsigned dirSize, const char *value, unsigned sizeRead)
{
    dir[0] = '\0';
    // The value may or may not carry its terminator; it ends at the first
    // NUL within the bytes read, or after the last byte read.
    size_t length = strnlen(value, sizeRead);
    if (length == 0)
        return 0;
    int needsBackslash = value[length - 1] != '\\';
    if (length + (size_t)needsBackslash + 1 > dirSize)
        return 0;
    memcpy(dir, value, length);
    dir[length] = '\0';
    AppendBackslash(dir, dirSize);
    return 1;
}
