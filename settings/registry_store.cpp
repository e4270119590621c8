#include <windows.h>
#include <string.h>

#include "devices/catalogue.h"
#include "settings/registry_store.h"
#include "settings/settings.h"
#include "startup/messages.h"
#include "startup/run_state.h"

RegistryWriteFunction WriteRegistryValue = RegSetValueExA;

static const char OpenGLDriversPrefix[] = "Software\\Microsoft\\";
static const char OpenGLDriversNT[] = "Windows NT\\CurrentVersion\\OpenGLDrivers";
static const char OpenGLDrivers9x[] = "Windows\\CurrentVersion\\OpenGLDrivers";
static const char DriverDllName[] = "opengl32.dll";

int ReadMachineValue(const char *subKey, const char *valueName, char *buffer, unsigned *size)
{
    memset(buffer, 0, *size < 4 ? *size : 4);
    HKEY key;
    if (RegOpenKeyA(HKEY_LOCAL_MACHINE, subKey, &key) != ERROR_SUCCESS)
        return 0;
    DWORD type;
    DWORD length = *size;
    int ok = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE *>(buffer), &length) ==
             ERROR_SUCCESS;
    *size = ok ? length : 0;
    RegCloseKey(key);
    return ok;
}

static void LoadInstallDir()
{
    char value[PathSize];
    unsigned size = sizeof(value);
    if (ReadMachineValue(SettingsKeyPath, "InstallLocation", value, &size) &&
        InstallDirFromValue(AppPaths.InstallDir, PathSize, value, size))
        return;
    // No usable "InstallLocation": the driver files are looked for in the
    // current directory. A directory too long for the buffer, or one with no
    // room for its backslash, is left empty, which names the same place.
    DWORD length = GetCurrentDirectoryA(PathSize, AppPaths.InstallDir);
    if (length == 0 || length >= PathSize || !AppendBackslash(AppPaths.InstallDir, PathSize))
        AppPaths.InstallDir[0] = '\0';
}

int LoadSettings()
{
    LoadInstallDir();

    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS &&
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, SettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;

    for (const SettingsValue &value : SettingsValues) {
        BYTE data[sizeof(GUID)];
        DWORD size = value.Size;
        if (RegQueryValueExA(key, value.Name, nullptr, nullptr, data, &size) == ERROR_SUCCESS)
            StoreReadValue(value, data, size);
    }
    RegCloseKey(key);
    return 1;
}

struct SavedValue {
    const char *Name;
    DWORD Type;
    const void *Data;
    DWORD Size;
};

static SavedValue Dword(const char *name, const void *data)
{
    return {name, REG_DWORD, data, 4};
}

static SavedValue Text(const char *name, const char *text)
{
    // Stored without the terminating NUL, as the driver expects.
    return {name, REG_SZ, text, (DWORD)lstrlenA(text)};
}

static SavedValue Binary(const char *name, const GUID &guid)
{
    return {name, REG_BINARY, &guid, sizeof(GUID)};
}

static void RegisterOpenGLDriver()
{
    char path[128];
    lstrcpyA(path, OpenGLDriversPrefix);
    lstrcatA(path, (OsKind.IsNT4 || OsKind.IsNT5OrLater) ? OpenGLDriversNT : OpenGLDrivers9x);
    HKEY key;
    DWORD disposition;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition) !=
        ERROR_SUCCESS)
        return;
    WriteRegistryValue(key, "Kestrune", 0, REG_SZ, reinterpret_cast<const BYTE *>(DriverDllName),
                   sizeof(DriverDllName) - 1);
    RegFlushKey(key);
    RegCloseKey(key);
}

int SaveSettings()
{
    static const DWORD Zero = 0;
    const DisplayDevice &display = SelectedDisplayRecord();
    const RenderDevice &render = SelectedRenderRecord();
    const SavedValue values[] = {
        Dword("CurrentDriver", &Settings.CurrentDriver),
        Dword("Primary", &display.IsPrimary),
        Binary("DDGuid", display.Guid),
        Text("DDName", display.Name),
        Binary("D3DGuid", render.Guid),
        Text("D3DName", render.Name),
        Dword("D3DHardware", &render.IsHardware),
        Dword("Logging", &Settings.Logging),
        Dword("DebugLevel", &Settings.DebugLevel),
        Dword("Rendering", &Settings.Rendering),
        Dword("FirstTime", &Zero),
        Dword("Multitexture", &Settings.Multitexture),
        Dword("WaitForRetrace", &Settings.WaitForRetrace),
        Dword("FullscreenBlit", &Settings.FullscreenBlit),
        Dword("UseMipmaps", &Settings.UseMipmaps),
        Dword("MessageBoxWarnings", &Settings.MessageBoxWarnings),
        Dword("PersistantDisplay", &Settings.PersistantDisplay),
        Dword("PersistantResources", &Settings.PersistantResources),
        Dword("FastFPU", &Settings.FastFPU),
        Dword("HotKeySupport", &Settings.HotKeySupport),
        Dword("MultiThreaded", &Settings.MultiThreaded),
        Dword("AppCustomizations", &Settings.AppCustomizations),
        Dword("SplashScreen", &Settings.SplashScreen),
        Dword("Adapter", &Settings.Adapter),
        Dword("TnL", &Settings.TnL),
        Dword("Multisample", &Settings.Multisample),
    };

    HKEY key;
    DWORD disposition;
    int ok = RegCreateKeyExA(HKEY_LOCAL_MACHINE, SettingsKeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                             &disposition) == ERROR_SUCCESS ||
             RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                             &disposition) == ERROR_SUCCESS;
    if (ok) {
        for (const SavedValue &value : values) {
            if (WriteRegistryValue(key, value.Name, 0, value.Type, static_cast<const BYTE *>(value.Data),
                               value.Size) != ERROR_SUCCESS)
                ok = 0;
        }
        RegFlushKey(key);
        RegCloseKey(key);
    }

    RegisterOpenGLDriver();

    if (!ok)
        ShowMessageBox(nullptr, "Unable to save settings", MessageCaption, MB_TASKMODAL | MB_ICONERROR);
    return ok;
}
