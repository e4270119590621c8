#include <windows.h>
#include <string.h>

#include "settings/registry_store.h"
#include "common/device_catalogue.h"
#include "common/os_kind.h"
#include "common/run_state.h"
#include "settings/settings.h"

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

// Reads value into its Settings field from an open key. A missing value,
// or one of another size, leaves the field alone.
static void ReadValue(HKEY key, const SettingsValue &value)
{
    BYTE data[sizeof(GUID)];
    DWORD size = (DWORD)FixedSize(value);
    if (RegQueryValueExA(key, value.Name, nullptr, nullptr, data, &size) == ERROR_SUCCESS)
        StoreReadValue(value, data, size);
}

// The settings key to read: the user's, else the machine's.
static int OpenSettingsKey(HKEY *key)
{
    return RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, KEY_READ, key) == ERROR_SUCCESS ||
           RegOpenKeyExA(HKEY_LOCAL_MACHINE, SettingsKeyPath, 0, KEY_READ, key) == ERROR_SUCCESS;
}

int LoadSettings()
{
    LoadInstallDir();

    HKEY key;
    if (!OpenSettingsKey(&key))
        return 0;
    for (const SettingsValue &value : SettingsValues) {
        if (value.ReadBack)
            ReadValue(key, value);
    }
    RegCloseKey(key);
    return 1;
}

int ReadSavedDriver(uint32_t *driver)
{
    HKEY key;
    if (!OpenSettingsKey(&key))
        return 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    int ok = RegQueryValueExA(key, "CurrentDriver", nullptr, nullptr, reinterpret_cast<BYTE *>(&value), &size) ==
                 ERROR_SUCCESS &&
             size == sizeof value;
    RegCloseKey(key);
    if (ok)
        *driver = value;
    return ok;
}

int LoadMachineSetting(const char *valueName)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    for (const SettingsValue &value : SettingsValues) {
        if (value.ReadBack && strcmp(value.Name, valueName) == 0)
            ReadValue(key, value);
    }
    RegCloseKey(key);
    return 1;
}

static const DWORD RegistryTypes[] = {REG_DWORD, REG_BINARY, REG_SZ};  // by SettingsValueType

// Where the bytes of a value to save are, and how many there are.
static const BYTE *SavedData(const SettingsValue &value, DWORD *size)
{
    static const DWORD Zero = 0;
    const char *data;
    switch (value.Source) {
    case FROM_DISPLAY:
        data = reinterpret_cast<const char *>(&SelectedDisplayRecord()) + value.DeviceOffset;
        break;
    case FROM_RENDER:
        data = reinterpret_cast<const char *>(&SelectedRenderRecord()) + value.DeviceOffset;
        break;
    case ALWAYS_ZERO:
        *size = sizeof Zero;
        return reinterpret_cast<const BYTE *>(&Zero);
    default:
        data = reinterpret_cast<const char *>(&Settings) + value.FieldOffset;
        break;
    }
    // Names are stored without their terminating NUL, as the driver expects.
    *size = value.Type == VALUE_NAME ? (DWORD)lstrlenA(data) : (DWORD)FixedSize(value);
    return reinterpret_cast<const BYTE *>(data);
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

int SaveSettings()
{
    HKEY key;
    DWORD disposition;
    int ok = RegCreateKeyExA(HKEY_LOCAL_MACHINE, SettingsKeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                             &disposition) == ERROR_SUCCESS ||
             RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                             &disposition) == ERROR_SUCCESS;
    if (ok) {
        for (uint8_t index : SaveOrder.Index) {
            const SettingsValue &value = SettingsValues[index];
            DWORD size;
            const BYTE *data = SavedData(value, &size);
            if (WriteRegistryValue(key, value.Name, 0, RegistryTypes[value.Type], data, size) != ERROR_SUCCESS)
                ok = 0;
        }
        RegFlushKey(key);
        RegCloseKey(key);
    }

    RegisterOpenGLDriver();
    return ok;
}
