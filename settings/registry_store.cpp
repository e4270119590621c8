// The settings in the registry: the settings key under HKEY_CURRENT_USER
// and HKEY_LOCAL_MACHINE as the store the load and save walk over, the
// install directory, and the OpenGL driver registration.
#include "settings/registry_store.h"

#include <windows.h>
#include <string.h>

#include "common/os_kind.h"
#include "common/platform.h"
#include "common/run_state.h"
#include "settings/settings.h"
#include "settings/settings_store.h"

static const char OpenGLDriversPrefix[] = "Software\\Microsoft\\";
static const char OpenGLDriversNT[] = "Windows NT\\CurrentVersion\\OpenGLDrivers";
static const char OpenGLDrivers9x[] = "Windows\\CurrentVersion\\OpenGLDrivers";
static const char DriverDllName[] = "opengl32.dll";

static void *OpenSettingsKeyUnder(StoreRoot root, StoreAccess access)
{
    HKEY rootKey = root == STORE_USER ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    HKEY key;
    if (access != STORE_WRITE)
        return Platform.RegOpenKeyExA(rootKey, SettingsKeyPath, 0, access == STORE_READ ? KEY_READ : KEY_WRITE, &key) ==
                       ERROR_SUCCESS
                   ? key
                   : nullptr;
    DWORD disposition;
    return Platform.RegCreateKeyExA(rootKey, SettingsKeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition) ==
                   ERROR_SUCCESS
               ? key
               : nullptr;
}

static int ReadSettingsValue(void *key, const char *name, void *data, size_t *size)
{
    DWORD length = (DWORD)*size;
    if (Platform.RegQueryValueExA(static_cast<HKEY>(key), name, nullptr, nullptr, static_cast<BYTE *>(data), &length) !=
        ERROR_SUCCESS)
        return 0;
    *size = length;
    return 1;
}

// Indexed by the enum's numeric value: VALUE_GUID is 1 and picks REG_BINARY, so both orders must
// change together.
static const DWORD RegistryTypes[] = {REG_DWORD, REG_BINARY, REG_SZ};  // by SettingsValueType

static int WriteSettingsValue(void *key, const char *name, SettingsValueType type, const void *data, size_t size)
{
    return Platform.RegSetValueExA(static_cast<HKEY>(key), name, 0, RegistryTypes[type], static_cast<const BYTE *>(data),
                              (DWORD)size) == ERROR_SUCCESS;
}

static void CloseSettingsKey(void *key, StoreAccess access)
{
    if (access != STORE_READ)
        Platform.RegFlushKey(static_cast<HKEY>(key));
    Platform.RegCloseKey(static_cast<HKEY>(key));
}

const SettingsStore RegistryStore = {OpenSettingsKeyUnder, ReadSettingsValue, WriteSettingsValue, CloseSettingsKey};

int ReadMachineValue(const char *subKey, const char *valueName, char *buffer, unsigned *size)
{
    memset(buffer, 0, *size < 4 ? *size : 4);
    HKEY key;
    if (Platform.RegOpenKeyA(HKEY_LOCAL_MACHINE, subKey, &key) != ERROR_SUCCESS) {
        *size = 0;
        return 0;
    }
    DWORD type;
    DWORD length = *size;
    LONG result = Platform.RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE *>(buffer), &length);
    *size = result == ERROR_SUCCESS || result == ERROR_MORE_DATA ? length : 0;
    Platform.RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// The most of "InstallLocation" and of the current directory that is read:
// more than a directory can take, so that one too long is still named, by
// its start and its end, in the box that says so.
enum { InstallDirReadSize = 1024 };

// Sets the install directory from the size bytes of text, or, when the
// text did not fit in its buffer (whole 0), as one too long that cannot be
// named. 0 when the text is empty.
static int TakeInstallDir(const char *text, unsigned size, int whole)
{
    AppPaths.InstallDir[0] = '\0';
    InstallDirResult result = whole ? InstallDirFromValue(AppPaths.InstallDir, PathSize, text, size)
                                    : INSTALL_DIR_TOO_LONG;
    AppPaths.InstallDirTooLong = result == INSTALL_DIR_TOO_LONG;
    return result != INSTALL_DIR_EMPTY;
}

static void LoadInstallDir()
{
    char text[InstallDirReadSize];
    unsigned size = sizeof text;
    int read = ReadMachineValue(SettingsKeyPath, "InstallLocation", text, &size);
    if ((read || size > sizeof text) && TakeInstallDir(text, size, read))
        return;
    // No "InstallLocation", or an empty one: the driver files are looked
    // for in the current directory. Without one (the call failed) the
    // names stay relative, which names the same place.
    DWORD length = Platform.GetCurrentDirectoryA(sizeof text, text);
    if (length == 0 || !TakeInstallDir(text, length, length < sizeof text)) {
        AppPaths.InstallDir[0] = '\0';
        AppPaths.InstallDirTooLong = 0;
    }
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
    if (Platform.RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition) !=
        ERROR_SUCCESS)
        return;
    Platform.RegSetValueExA(key, "Kestrune", 0, REG_SZ, reinterpret_cast<const BYTE *>(DriverDllName),
                   sizeof(DriverDllName) - 1);
    Platform.RegFlushKey(key);
    Platform.RegCloseKey(key);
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
