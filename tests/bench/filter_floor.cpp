// The floor of a "-filter" run: what such a run cannot do without, done the
// shortest way. It starts with the program's application manifest, and in
// its turn (a named mutex) reads "CurrentDriver" from the machine's
// settings key (which loads ADVAPI32), asks the system's version, and makes
// the helper driver's open sequence and redirection request (Windows
// 2000/XP).
#include <windows.h>

#include "platform_work.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    HANDLE turn = TakeTurn();
    DWORD driver = 2;
    HKEY key;
    int ok = RegOpenKeyExA(HKEY_LOCAL_MACHINE, FloorSettingsKey, 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (ok) {
        DWORD size = sizeof driver;
        RegQueryValueExA(key, "CurrentDriver", nullptr, nullptr, reinterpret_cast<BYTE *>(&driver), &size);
        RegCloseKey(key);
        ok = HelperRequests(driver - 1 < 3);
    }
    GiveTurnBack(turn);
    return ok ? 0 : 1;
}
