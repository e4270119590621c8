// The floor of a "-filter" run: what such a run cannot do without, done the
// shortest way. It starts with the program's application manifest, reads
// "CurrentDriver" from the machine's settings key (which loads ADVAPI32),
// asks the system's version, and makes the helper driver's open sequence
// and redirection request (Windows 2000/XP).
#include <windows.h>
#include <direct.h>

#include "activation/helper_client.h"

static DWORD Request(HANDLE device, DWORD code, const char *address)
{
    DWORD result = 0, returned = 0;
    DeviceIoControl(device, code, &address, sizeof address, &result, sizeof result, &returned, nullptr);
    return result;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    DWORD driver = 2;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Vantrel Software\\Kestrune", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return 1;
    DWORD size = sizeof driver;
    RegQueryValueExA(key, "CurrentDriver", nullptr, nullptr, reinterpret_cast<BYTE *>(&driver), &size);
    RegCloseKey(key);
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    if (version.dwPlatformId != VER_PLATFORM_WIN32_NT)
        return 0;
    HANDLE device = CreateFileA("\\\\.\\OVHELP", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (device == INVALID_HANDLE_VALUE || Request(device, HelperVersionQuery, nullptr) == 0)
        return 1;
    char directory[256];
    Request(device, HelperSetCurrentDir, _getcwd(directory, sizeof directory));
    Request(device, HelperStart, nullptr);
    Request(device, driver - 1 < 3 ? HelperRedirectOn : HelperRedirectOff, nullptr);
    CloseHandle(device);
    return 0;
}
