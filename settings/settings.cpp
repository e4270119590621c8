#include "settings/settings.h"

#include <string.h>

#include "startup/run_state.h"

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

#define SETTINGS_VALUE(field) {#field, offsetof(SettingsRecord, field), sizeof(SettingsRecord::field)}

const SettingsValue SettingsValues[SettingsValueCount] = {
    SETTINGS_VALUE(FirstTime),
    SETTINGS_VALUE(CurrentDriver),
    SETTINGS_VALUE(Rendering),
    SETTINGS_VALUE(Logging),
    SETTINGS_VALUE(DebugLevel),
    SETTINGS_VALUE(Multitexture),
    SETTINGS_VALUE(WaitForRetrace),
    SETTINGS_VALUE(FullscreenBlit),
    SETTINGS_VALUE(UseMipmaps),
    SETTINGS_VALUE(MessageBoxWarnings),
    SETTINGS_VALUE(PersistantDisplay),
    SETTINGS_VALUE(PersistantResources),
    SETTINGS_VALUE(FastFPU),
    SETTINGS_VALUE(HotKeySupport),
    SETTINGS_VALUE(MultiThreaded),
    SETTINGS_VALUE(AppCustomizations),
    SETTINGS_VALUE(SplashScreen),
    SETTINGS_VALUE(Adapter),
    SETTINGS_VALUE(TnL),
    SETTINGS_VALUE(Multisample),
    SETTINGS_VALUE(DDGuid),
    SETTINGS_VALUE(D3DGuid),
};

#undef SETTINGS_VALUE

void StoreReadValue(const SettingsValue &value, const void *data, size_t sizeRead)
{
    if (sizeRead != value.Size)
        return;
    memcpy(reinterpret_cast<char *>(&Settings) + value.Offset, data, value.Size);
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
