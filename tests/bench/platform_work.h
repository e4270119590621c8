// The platform work that the program's runs cannot do without, shared by
// the floors that must do it too, each done the shortest way: the
// single-instance check and the hidden instance window, the settings reads
// and writes, DirectDraw and the Direct3D 9 probe of adapter 0, the
// listing of a directory for leftovers, the comparison of two files in the
// program's pieces, and the helper driver's requests on Windows 2000/XP.
#pragma once
#include <windows.h>
#include <d3d9.h>
#include <direct.h>
#include <stdlib.h>
#include <string.h>

#include "activation/file_copy.h"
#include "activation/helper_client.h"
#include "tests/support/settings_values.h"

static const char FloorSettingsKey[] = "Software\\Vantrel Software\\Kestrune";
static const char FloorWriteKey[] = "Software\\Vantrel Software\\Kestrune Bench Floor";

// The program's pieces: its copy and compare buffer.
enum { FloorPieceSize = CopyBufferSize };

static int LoadDirectDraw(HMODULE *module)
{
    *module = LoadLibraryA("DDRAW.DLL");
    if (!*module)
        return 0;
    static const char *const Names[] = {"DirectDrawCreate", "DirectDrawCreateEx", "DirectDrawEnumerateA",
                                        "DirectDrawEnumerateExA"};
    for (const char *name : Names) {
        if (!GetProcAddress(*module, name))
            return 0;
    }
    return 1;
}

typedef IDirect3D9 *(WINAPI *Direct3DCreate9Function)(UINT);

static int ProbeAdapterZero()
{
    HMODULE library = LoadLibraryA("D3D9.DLL");
    if (!library)
        return 0;
    Direct3DCreate9Function create = reinterpret_cast<Direct3DCreate9Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "Direct3DCreate9")));
    IDirect3D9 *direct3D = create ? create(D3D_SDK_VERSION) : nullptr;
    int passed = 0;
    if (direct3D) {
        D3DADAPTER_IDENTIFIER9 identifier;
        memset(&identifier, 0, sizeof identifier);
        direct3D->GetAdapterIdentifier(0, 0, &identifier);
        static const D3DFORMAT Formats[] = {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8};
        for (D3DFORMAT format : Formats) {
            if (direct3D->CheckDeviceType(0, D3DDEVTYPE_HAL, format, format, TRUE) == D3D_OK)
                passed = 1;
        }
        direct3D->Release();
    }
    FreeLibrary(library);
    return direct3D != nullptr && passed;
}

// The single-instance check every run but "-filter" makes (it connects the
// process to the window system).
static void FindInstanceWindow()
{
    FindWindowA("KSTCPL", "KSTCPL");
}

// The hidden window an interactive run keeps, of a class of its own.
static HWND CreateInstanceWindow(HINSTANCE instance)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "KSTFLOOR";
    RegisterClassA(&windowClass);
    return CreateWindowExA(WS_EX_TOOLWINDOW, "KSTFLOOR", "KSTFLOOR", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           instance, nullptr);
}

// The runs' turn, taken and given back: one named mutex, waited for.
static HANDLE TakeTurn()
{
    HANDLE turn = CreateMutexA(nullptr, FALSE, "KstBenchFloorTurn");
    if (turn)
        WaitForSingleObject(turn, 60000);
    return turn;
}

static void GiveTurnBack(HANDLE turn)
{
    if (turn) {
        ReleaseMutex(turn);
        CloseHandle(turn);
    }
}

// The reads of a start-up: "InstallLocation" from the machine's key, then
// the user's key (which does not exist) and the values read back from the
// machine's key.
static void ReadSettings()
{
    HKEY key;
    char text[MAX_PATH];
    DWORD size = sizeof text;
    if (RegOpenKeyA(HKEY_LOCAL_MACHINE, FloorSettingsKey, &key) == ERROR_SUCCESS) {
        RegQueryValueExA(key, "InstallLocation", nullptr, nullptr, reinterpret_cast<BYTE *>(text), &size);
        RegCloseKey(key);
    }
    if (RegOpenKeyExA(HKEY_CURRENT_USER, FloorSettingsKey, 0, KEY_READ, &key) == ERROR_SUCCESS)
        RegCloseKey(key);
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, FloorSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    for (int place = 1; place <= (int)ExpectedReadBackCount; ++place) {
        BYTE data[16];
        DWORD length = (DWORD)ExpectedSize(LoadedValue(place));
        RegQueryValueExA(key, LoadedValue(place).Name, nullptr, nullptr, data, &length);
    }
    RegCloseKey(key);
}

// The writes of a save: every value, in the order a save writes them, to a
// key of the floor's own (so that it never changes what the program reads),
// flushed, the look for a user's copy, and the OpenGL driver registration,
// a key created and one value written and flushed.
static int WriteSettings()
{
    HKEY key;
    DWORD disposition;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, FloorWriteKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition) !=
        ERROR_SUCCESS)
        return 0;
    static const char Name[] = "NVIDIA GeForce GTX 470 (DX9) ";
    static const BYTE Guid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    static const DWORD Number = 1;
    int ok = 1;
    for (const ExpectedValue &value : ExpectedValues) {
        switch (value.Kind) {
        case KIND_NUMBER:
            ok &= RegSetValueExA(key, value.Name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&Number), 4) ==
                  ERROR_SUCCESS;
            break;
        case KIND_GUID:
            ok &= RegSetValueExA(key, value.Name, 0, REG_BINARY, Guid, sizeof Guid) == ERROR_SUCCESS;
            break;
        case KIND_NAME:
            ok &= RegSetValueExA(key, value.Name, 0, REG_SZ, reinterpret_cast<const BYTE *>(Name), sizeof Name - 1) ==
                  ERROR_SUCCESS;
            break;
        }
    }
    RegFlushKey(key);
    RegCloseKey(key);
    // The user's copy, written too where there is one (there is none here).
    HKEY copy;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, FloorSettingsKey, 0, KEY_WRITE, &copy) == ERROR_SUCCESS ||
        RegOpenKeyExA(HKEY_CURRENT_USER, FloorSettingsKey, 0, KEY_READ, &copy) == ERROR_SUCCESS)
        RegCloseKey(copy);
    HKEY drivers;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Vantrel Software\\Kestrune Bench Floor\\OpenGLDrivers", 0,
                        nullptr, 0, KEY_WRITE, nullptr, &drivers, &disposition) != ERROR_SUCCESS)
        return 0;
    ok &= RegSetValueExA(drivers, "Kestrune", 0, REG_SZ, reinterpret_cast<const BYTE *>("opengl32.dll"), 12) ==
          ERROR_SUCCESS;
    RegFlushKey(drivers);
    RegCloseKey(drivers);
    return ok;
}

// The listing a switch makes of the directory of its destination, path,
// for the names of its own leftovers.
static void ListLeftoversBeside(const char *path)
{
    char pattern[MAX_PATH];
    lstrcpynA(pattern, path, MAX_PATH - 6);
    char *name = strrchr(pattern, '\\');
    lstrcpyA(name ? name + 1 : pattern, "~kst*");
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) {
        while (FindNextFileA(search, &found)) {
        }
        FindClose(search);
    }
}

// Both files read side by side in the program's pieces (ReadFile) and each
// pair compared (memcmp), ending at the first difference: 1 when they hold
// the same bytes.
static int CompareInPieces(const char *pathA, const char *pathB)
{
    HANDLE a = CreateFileA(pathA, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE b = CreateFileA(pathB, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char *buffer = static_cast<char *>(malloc(2 * FloorPieceSize));
    int same = a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE && buffer &&
               GetFileSize(a, nullptr) == GetFileSize(b, nullptr);
    for (DWORD gotA = 1, gotB; same && gotA > 0;)
        same = ReadFile(a, buffer, FloorPieceSize, &gotA, nullptr) &&
               ReadFile(b, buffer + FloorPieceSize, FloorPieceSize, &gotB, nullptr) && gotA == gotB &&
               memcmp(buffer, buffer + FloorPieceSize, gotA) == 0;
    free(buffer);
    if (a != INVALID_HANDLE_VALUE)
        CloseHandle(a);
    if (b != INVALID_HANDLE_VALUE)
        CloseHandle(b);
    return same;
}

// The helper driver's open sequence and redirection request, on the NT
// family only: the device, its version, the current directory, the start
// request and the redirection on or off. 0 when the device cannot be
// opened or cannot say its version, where the program would end.
static int HelperRequests(int redirectOn)
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    if (version.dwPlatformId != VER_PLATFORM_WIN32_NT)
        return 1;
    HANDLE device = CreateFileA("\\\\.\\OVHELP", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return 0;
    const DWORD codes[] = {HelperVersionQuery, HelperSetCurrentDir, HelperStart,
                           redirectOn ? HelperRedirectOn : HelperRedirectOff};
    char directory[256];
    int ok = 1;
    for (DWORD code : codes) {
        const char *address = code == HelperSetCurrentDir ? _getcwd(directory, sizeof directory) : nullptr;
        DWORD result = 0, returned = 0;
        DeviceIoControl(device, code, &address, sizeof address, &result, sizeof result, &returned, nullptr);
        if (code == HelperVersionQuery && result == 0) {
            ok = 0;
            break;
        }
    }
    CloseHandle(device);
    return ok;
}
