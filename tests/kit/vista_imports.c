/* The test programs link two functions that arrived with Windows Vista:
 * GetTickCount64, which the toolchain's static threads library imports, and
 * RegDeleteTreeA, with which the tests clear their scratch keys. An image
 * that imports either does not load on Windows XP, so the test programs
 * define the two import slots themselves: linked as an object, this file
 * comes before the import libraries, and the slots point at functions that
 * call the system's own where it has one and do the same work by hand
 * where it has not. */
#include "vista_imports.h"

typedef ULONGLONG(WINAPI *TickCount64Function)(void);
typedef LONG(WINAPI *DeleteTreeFunction)(HKEY, LPCSTR);

ULONGLONG WINAPI TickCount64FromTickCount(void)
{
    static DWORD last, wraps;
    DWORD now = GetTickCount();
    if (now < last)
        ++wraps;
    last = now;
    return ((ULONGLONG)wraps << 32) | now;
}

static ULONGLONG WINAPI TickCount64(void)
{
    static TickCount64Function system;
    static int looked;
    if (!looked) {
        system = (TickCount64Function)(void (*)(void))GetProcAddress(GetModuleHandleA("KERNEL32.DLL"),
                                                                      "GetTickCount64");
        looked = 1;
    }
    return system ? system() : TickCount64FromTickCount();
}

LONG WINAPI DeleteTreeByHand(HKEY root, LPCSTR path)
{
    HKEY key = root;
    char name[256];
    LONG result = ERROR_SUCCESS;
    if (path && RegOpenKeyExA(root, path, 0, KEY_READ | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return ERROR_FILE_NOT_FOUND;
    /* Always the first subkey: each one found is gone before the next look. */
    while (result == ERROR_SUCCESS && RegEnumKeyA(key, 0, name, sizeof name) == ERROR_SUCCESS)
        result = DeleteTreeByHand(key, name);
    if (path) {
        RegCloseKey(key);
        return result == ERROR_SUCCESS ? RegDeleteKeyA(root, path) : result;
    }
    while (result == ERROR_SUCCESS) {
        DWORD size = sizeof name;
        if (RegEnumValueA(key, 0, name, &size, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        result = RegDeleteValueA(key, name);
    }
    return result;
}

static LONG WINAPI DeleteTree(HKEY root, LPCSTR path)
{
    static DeleteTreeFunction system;
    static int looked;
    if (!looked) {
        system = (DeleteTreeFunction)(void (*)(void))GetProcAddress(GetModuleHandleA("ADVAPI32.DLL"),
                                                                     "RegDeleteTreeA");
        looked = 1;
    }
    return system ? system(root, path) : DeleteTreeByHand(root, path);
}

/* The import slots, under the names the import libraries give them. */
TickCount64Function kst_tick_count_64_slot __asm__("__imp__GetTickCount64@0") = TickCount64;
DeleteTreeFunction kst_delete_tree_slot __asm__("__imp__RegDeleteTreeA@8") = DeleteTree;
