/* The test programs import three functions that arrived with Windows 98:
 * IsDebuggerPresent, which the toolchain's threads library (winpthreads)
 * calls before it names a thread for a debugger; GetFileAttributesExA,
 * with which end-to-end cases watch a copy grow; and GetGUIThreadInfo,
 * with which one tells that a window has lost its activation. An image
 * that imports any of them does not load on Windows 95, where it would
 * otherwise load as far as on 98, so the test programs define these
 * import slots themselves, as xp_imports.c does for XP's: each points at
 * a function that calls the system's own where it has one, and otherwise
 * does the same work with what Windows 95 has, or fails as the system's
 * own fails when it cannot. */
#include "win98_imports.h"

#include <string.h>

typedef BOOL(WINAPI *DebuggerFunction)(void);
typedef BOOL(WINAPI *AttributesFunction)(LPCSTR, GET_FILEEX_INFO_LEVELS, LPVOID);
typedef BOOL(WINAPI *ThreadInfoFunction)(DWORD, PGUITHREADINFO);

/* The system's function of that name, or NULL. */
static FARPROC SystemFunction(const char *dll, const char *name)
{
    HMODULE module = GetModuleHandleA(dll);
    return module ? GetProcAddress(module, name) : NULL;
}

/* Without the system's answer, no debugger is known: winpthreads then
 * names no thread. */
static BOOL WINAPI DebuggerPresent(void)
{
    static DebuggerFunction system;
    static int looked;
    if (!looked) {
        system = (DebuggerFunction)(void (*)(void))SystemFunction("KERNEL32.DLL", "IsDebuggerPresent");
        looked = 1;
    }
    return system ? system() : FALSE;
}

BOOL WINAPI FileAttributesByHand(LPCSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID information)
{
    WIN32_FILE_ATTRIBUTE_DATA *data = (WIN32_FILE_ATTRIBUTE_DATA *)information;
    WIN32_FIND_DATAA found;
    HANDLE find;
    DWORD attributes;
    if (level != GetFileExInfoStandard || !name || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    /* FindFirstFileA would take these for a pattern. */
    if (strpbrk(name, "*?")) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    memset(data, 0, sizeof *data);
    find = FindFirstFileA(name, &found);
    if (find != INVALID_HANDLE_VALUE) {
        FindClose(find);
        data->dwFileAttributes = found.dwFileAttributes;
        data->ftCreationTime = found.ftCreationTime;
        data->ftLastAccessTime = found.ftLastAccessTime;
        data->ftLastWriteTime = found.ftLastWriteTime;
        data->nFileSizeHigh = found.nFileSizeHigh;
        data->nFileSizeLow = found.nFileSizeLow;
        return TRUE;
    }
    attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    data->dwFileAttributes = attributes;
    return TRUE;
}

static BOOL WINAPI FileAttributes(LPCSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID information)
{
    static AttributesFunction system;
    static int looked;
    if (!looked) {
        system = (AttributesFunction)(void (*)(void))SystemFunction("KERNEL32.DLL", "GetFileAttributesExA");
        looked = 1;
    }
    return system ? system(name, level, information) : FileAttributesByHand(name, level, information);
}

/* Nothing else tells a thread's active window: without the system's own,
 * the call fails as an unsupported one does. */
static BOOL WINAPI ThreadInfo(DWORD thread, PGUITHREADINFO information)
{
    static ThreadInfoFunction system;
    static int looked;
    if (!looked) {
        system = (ThreadInfoFunction)(void (*)(void))SystemFunction("USER32.DLL", "GetGUIThreadInfo");
        looked = 1;
    }
    if (system)
        return system(thread, information);
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

/* The import slots, under the names the import libraries give them. */
DebuggerFunction kst_debugger_present_slot __asm__("__imp__IsDebuggerPresent@0") = DebuggerPresent;
AttributesFunction kst_file_attributes_slot __asm__("__imp__GetFileAttributesExA@12") = FileAttributes;
ThreadInfoFunction kst_thread_info_slot __asm__("__imp__GetGUIThreadInfo@8") = ThreadInfo;
