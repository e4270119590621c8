// The settings in the registry: the settings key under HKEY_CURRENT_USER
// and HKEY_LOCAL_MACHINE as the store the load and save walk over, the
// install directory, and the OpenGL driver registration.
#include "settings/registry_store.h"

#include <windows.h>
#include <string.h>

#include "common/os_kind.h"
#include "common/run_state.h"
#include "settings/settings.h"
#include "settings/settings_store.h"

const RegistryWriteFunction PlatformRegistryWrite = RegSetValueExA;
RegistryWriteFunction WriteRegistryValue = PlatformRegistryWrite;

static const char OpenGLDriversPrefix[] = "Software\\Microsoft\\";
static const char OpenGLDriversNT[] = "Windows NT\\CurrentVersion\\OpenGLDrivers";
static const char OpenGLDrivers9x[] = "Windows\\CurrentVersion\\OpenGLDrivers";
static const char DriverDllName[] = "opengl32.dll";

static void *OpenSettingsKeyUnder(StoreRoot root, StoreAccess access)
{
    HKEY rootKey = root == STORE_USER ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    HKEY key;
    if (access != STORE_WRITE)
        return RegOpenKeyExA(rootKey, SettingsKeyPath, 0, access == STORE_READ ? KEY_READ : KEY_WRITE, &key) ==
                       ERROR_SUCCESS
                   ? key
                   : nullptr;
    DWORD disposition;
    return RegCreateKeyExA(rootKey, SettingsKeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition) ==
                   ERROR_SUCCESS
               ? key
               : nullptr;
}

static int ReadSettingsValue(void *key, const char *name, void *data, size_t *size)
{
    DWORD length = (DWORD)*size;
    if (RegQueryValueExA(static_cast<HKEY>(key), name, nullptr, nullptr, static_cast<BYTE *>(data), &length) !=
        ERROR_SUCCESS)
        return 0;
    *size = length;
    return 1;
}

static const DWORD RegistryTypes[] = {REG_DWORD, REG_BINARY, REG_SZ};  // by SettingsValueType

static int WriteSettingsValue(void *key, const char *name, SettingsValueType type, const void *data, size_t size)
{
    return WriteRegistryValue(static_cast<HKEY>(key), name, 0, RegistryTypes[type], static_cast<const BYTE *>(data),
                              (DWORD)size) == ERROR_SUCCESS;
}

static void CloseSettingsKey(void *key, StoreAccess access)
{
    if (access != STORE_READ)
        RegFlushKey(static_cast<HKEY>(key));
    RegCloseKey(static_cast<HKEY>(key));
}

const SettingsStore RegistryStore = {OpenSettingsKeyUnder, ReadSettingsValue, WriteSettingsValue, CloseSettingsKey};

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

SettingsRecord SavedSettings = DefaultSettings;

int LoadSettings()
{
    LoadInstallDir();
    return LoadSettingsFrom(RegistryStore);
}

int ReloadSettings()
{
    return LoadSettingsFrom(RegistryStore);
}

int LoadMachineSetting(const char *valueName)
{
    return LoadMachineSettingFrom(RegistryStore, valueName);
}

static void RegisterOpenGLDriver()
{
    char path[128];
    lstrcpyA(path, OpenGLDriversPrefix);
    lstrcatA(path, IsNTFamily() ? OpenGLDriversNT : OpenGLDrivers9x);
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

SaveOutcome SaveSettings(const SavedDevices &devices)
{
    SaveOutcome outcome = SaveSettingsTo(RegistryStore, devices);
    RegisterOpenGLDriver();
    return outcome;
}

int LoadSavedDevices(DeviceRecord *display, DeviceRecord *render)
{
    return LoadSavedDevicesFrom(RegistryStore, display, render);
}
