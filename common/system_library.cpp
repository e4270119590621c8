// The system's DLLs by their full path in the system directory, and the
// delay-load helper pointed at them too.
#include "common/system_library.h"

#include <delayimp.h>

#include "common/run_state.h"
#include "common/text_utils.h"

// FindActCtxSectionStringA came with Windows XP, so the program looks it up
// instead of importing it. The record it fills is passed in its XP size,
// which later versions take as well.
typedef BOOL(WINAPI *FindSectionStringFunction)(DWORD, const GUID *, ULONG, LPCSTR, ACTCTX_SECTION_KEYED_DATA_2600 *);

// Whether the activation context in force (the manifest's) redirects the
// DLL: then the loader takes it from the side-by-side store for the bare
// name, and only for the bare name. Windows 9x and 2000 have no such
// redirection.
static int RedirectedByActivationContext(const char *name)
{
    FindSectionStringFunction find = reinterpret_cast<FindSectionStringFunction>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("KERNEL32.DLL"), "FindActCtxSectionStringA")));
    if (!find)
        return 0;
    ACTCTX_SECTION_KEYED_DATA_2600 data = {};
    data.cbSize = sizeof data;
    return find(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, name, &data) ? 1 : 0;
}

int SystemLibraryLoadName(const char *name, char *out, size_t size)
{
    out[0] = '\0';
    if (RedirectedByActivationContext(name)) {
        if (CopyText(out, size, name))
            return 1;
        out[0] = '\0';
        return 0;
    }
    // "SYSTEM" on Windows 9x, "SYSTEM32" on NT: the directory the system
    // itself names, whatever the Windows directory holds.
    char directory[PathSize];
    UINT length = GetSystemDirectoryA(directory, sizeof directory);
    if (length == 0 || length >= sizeof directory || !AppendBackslash(directory))
        return 0;
    return JoinPath(out, size, directory, name);
}

HMODULE LoadSystemLibrary(const char *name)
{
    char path[PathSize];
    if (!SystemLibraryLoadName(name, path, sizeof path))
        return nullptr;
    return LoadLibraryA(path);
}

// The delay-load helper (libmingwex's __delayLoadHelper2) calls this hook
// before it loads USER32 or COMCTL32 on their first call, and uses the
// module it returns instead of its own LoadLibraryA of the bare name.
static char DelayedLibraryName[PathSize];

static FARPROC WINAPI LoadDelayedLibrary(unsigned notification, PDelayLoadInfo info)
{
    if (notification != dliNotePreLoadLibrary || !SystemLibraryLoadName(info->szDll, DelayedLibraryName,
                                                                         sizeof DelayedLibraryName))
        return nullptr;
    // Should this load fail, the helper's own attempt, which then reports
    // the failure, is given the same name, so it does not search the
    // program's folder either.
    info->szDll = DelayedLibraryName;
    return reinterpret_cast<FARPROC>(LoadLibraryA(DelayedLibraryName));
}

// Declared with C linkage by <delayimp.h>.
PfnDliHook __pfnDliNotifyHook2 = LoadDelayedLibrary;
