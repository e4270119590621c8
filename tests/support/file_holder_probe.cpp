// The holders that FileHolder starts: another process that keeps a file
// open, or a DLL loaded, until the test lets it go.
#include <windows.h>

#include <string.h>

#include "probe/probe.h"

// Sets the event named readyName, then waits until the one named
// releaseName is set (a minute at most).
static int HoldUntilReleased(const char *readyName, const char *releaseName)
{
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, readyName);
    HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, releaseName);
    if (ready == nullptr || release == nullptr)
        return 4;
    SetEvent(ready);
    WaitForSingleObject(release, 60000);
    return 0;
}

// Holds a file open as an application that has it loaded would, until
// told to let go. Arguments: path, shareRead ("1": others may read it,
// "0": share mode 0), the name of the event to set once the file is held,
// the name of the event that releases it.
KST_PROBE(HoldFile)
{
    if (argc < 4)
        return 2;
    DWORD share = argv[1][0] == '1' ? FILE_SHARE_READ : 0;
    HANDLE file = CreateFileA(argv[0], GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    int result = HoldUntilReleased(argv[2], argv[3]);
    CloseHandle(file);
    return result;
}

// Loads a DLL with LoadLibraryA, as an application that uses it does, until
// told to let go. Arguments: path, then the two events as for HoldFile. It
// holds the DLL only when the module is that file mapped as an image, its
// headers in memory the file's first bytes: Wine may load a DLL of its own
// for a system DLL's name instead.
KST_PROBE(LoadDll)
{
    if (argc < 3)
        return 2;
    char header[512];
    DWORD got = 0;
    HANDLE file = CreateFileA(argv[0], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    BOOL read = ReadFile(file, header, sizeof header, &got, nullptr);
    CloseHandle(file);
    HMODULE module = LoadLibraryA(argv[0]);
    if (module == nullptr || !read || got != sizeof header || memcmp(module, header, sizeof header) != 0)
        return 5;
    int result = HoldUntilReleased(argv[1], argv[2]);
    FreeLibrary(module);
    return result;
}
