// The floor of a silent "-dx9" run whose DLL is already in place: only the
// platform work that such a run cannot do without, done the shortest way.
//
//   bench_dx9_floor.exe SOURCE DESTINATION
//
// It loads DirectDraw and looks up its entry points, creates Direct3D 9,
// asks for adapter 0's identifier and makes the four windowed HAL checks,
// compares the two DLL files by reading each once, and writes 26 settings
// values (to a key of its own, so that it never changes what the program
// reads). Exit code 0 when everything worked, 1 otherwise.
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include "platform_work.h"

enum { ChunkSize = 65536 };

// Both files read once, side by side, and compared as they come.
static int SameFiles(const char *pathA, const char *pathB)
{
    HANDLE a = CreateFileA(pathA, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE b = CreateFileA(pathB, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char *buffers = static_cast<char *>(malloc(2 * ChunkSize));
    int same = a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE && buffers &&
               GetFileSize(a, nullptr) == GetFileSize(b, nullptr);
    while (same) {
        DWORD gotA = 0, gotB = 0;
        if (!ReadFile(a, buffers, ChunkSize, &gotA, nullptr) ||
            !ReadFile(b, buffers + ChunkSize, ChunkSize, &gotB, nullptr) || gotA != gotB)
            same = 0;
        else if (gotA == 0)
            break;
        else
            same = memcmp(buffers, buffers + ChunkSize, gotA) == 0;
    }
    free(buffers);
    if (a != INVALID_HANDLE_VALUE)
        CloseHandle(a);
    if (b != INVALID_HANDLE_VALUE)
        CloseHandle(b);
    return same;
}

// The 26 values of a save: 22 numbers, two GUIDs and two names.
static int WriteSettings()
{
    HKEY key;
    DWORD disposition;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Vantrel Software\\Kestrune Bench Floor", 0, nullptr, 0,
                        KEY_WRITE, nullptr, &key, &disposition) != ERROR_SUCCESS)
        return 0;
    static const char *const Numbers[] = {
        "CurrentDriver", "Primary", "D3DHardware", "Logging", "DebugLevel", "Rendering", "FirstTime", "Multitexture",
        "WaitForRetrace", "FullscreenBlit", "UseMipmaps", "MessageBoxWarnings", "PersistantDisplay",
        "PersistantResources", "FastFPU", "HotKeySupport", "MultiThreaded", "AppCustomizations", "SplashScreen",
        "Adapter", "TnL", "Multisample"};
    static const char Name[] = "NVIDIA GeForce GTX 470 (DX9) ";
    static const BYTE Guid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    int ok = 1;
    DWORD value = 1;
    for (const char *number : Numbers)
        ok &= RegSetValueExA(key, number, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), 4) == ERROR_SUCCESS;
    ok &= RegSetValueExA(key, "DDGuid", 0, REG_BINARY, Guid, sizeof Guid) == ERROR_SUCCESS;
    ok &= RegSetValueExA(key, "D3DGuid", 0, REG_BINARY, Guid, sizeof Guid) == ERROR_SUCCESS;
    ok &= RegSetValueExA(key, "DDName", 0, REG_SZ, reinterpret_cast<const BYTE *>(Name), sizeof Name - 1) ==
          ERROR_SUCCESS;
    ok &= RegSetValueExA(key, "D3DName", 0, REG_SZ, reinterpret_cast<const BYTE *>(Name), sizeof Name - 1) ==
          ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    HMODULE ddraw = nullptr;
    int ok = LoadDirectDraw(&ddraw);
    ok = ProbeAdapterZero() && ok;
    ok = SameFiles(argv[1], argv[2]) && ok;
    ok = WriteSettings() && ok;
    if (ddraw)
        FreeLibrary(ddraw);
    return ok ? 0 : 1;
}
