/* KSTKIT.EXE, the helper of the test kit's RUNTESTS.BAT. A batch file under
 * COMMAND.COM can neither tell Windows 98 from Me nor look into a program,
 * so it asks this small program, which itself runs on every Windows from
 * 95 on (the same few KERNEL32, ADVAPI32 and msvcrt functions as the
 * program under test):
 *
 *   KSTKIT version            prints the Windows version; exit code 1 = 95,
 *                             2 = 98, 3 = Me, 4 = NT 4 or older, 5 = 2000,
 *                             6 = XP (and Server 2003), 7 = anything later
 *   KSTKIT loads FILE...      whether each program can load here: every
 *                             function its import table names is looked up
 *                             in this machine's own DLLs; prints what is
 *                             missing, exit code 0 when nothing is, 1 when
 *                             something is, 2 when a file cannot be read
 *   KSTKIT cleanup            removes HKEY_CURRENT_USER\Software\KestruneTests
 *                             when the suites left it empty (each suite
 *                             deletes its own keys below it)
 */
#include <windows.h>

#include <stdio.h>
#include <string.h>

static int ShowVersion(void)
{
    OSVERSIONINFOA info;
    int code;
    const char *name;
    memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) {
        printf("Windows version: unknown (GetVersionExA failed)\n");
        return 0;
    }
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        if (info.dwMinorVersion >= 90) {
            code = 3, name = "Windows Me";
        } else if (info.dwMinorVersion >= 10) {
            code = 2, name = "Windows 98";
        } else {
            code = 1, name = "Windows 95";
        }
    } else if (info.dwMajorVersion < 5) {
        code = 4, name = "Windows NT 4 or older";
    } else if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0) {
        code = 5, name = "Windows 2000";
    } else if (info.dwMajorVersion == 5) {
        code = 6, name = "Windows XP";
    } else {
        code = 7, name = "a Windows later than XP";
    }
    /* 9x keeps the build number in the low word only. */
    printf("Windows version: %s (%lu.%lu.%lu %s)\n", name, info.dwMajorVersion, info.dwMinorVersion,
           info.dwBuildNumber & 0xFFFF, info.szCSDVersion);
    return code;
}

/* The whole file in memory, or NULL. */
static BYTE *ReadWholeFile(const char *path, DWORD *size)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    BYTE *data;
    DWORD done = 0;
    if (file == INVALID_HANDLE_VALUE)
        return NULL;
    *size = GetFileSize(file, NULL);
    data = *size == 0xFFFFFFFF ? NULL : (BYTE *)HeapAlloc(GetProcessHeap(), 0, *size ? *size : 1);
    if (data && (!ReadFile(file, data, *size, &done, NULL) || done != *size)) {
        HeapFree(GetProcessHeap(), 0, data);
        data = NULL;
    }
    CloseHandle(file);
    return data;
}

/* The file offset of a relative virtual address, or 0 when no section
 * holds it. */
static DWORD OffsetOf(const IMAGE_NT_HEADERS32 *nt, DWORD rva)
{
    const IMAGE_SECTION_HEADER *section = IMAGE_FIRST_SECTION(nt);
    WORD i;
    for (i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        DWORD extent = section->Misc.VirtualSize ? section->Misc.VirtualSize : section->SizeOfRawData;
        if (rva >= section->VirtualAddress && rva - section->VirtualAddress < extent &&
            rva - section->VirtualAddress < section->SizeOfRawData)
            return section->PointerToRawData + (rva - section->VirtualAddress);
    }
    return 0;
}

/* A NUL-terminated string at rva inside the image's bytes, or NULL. */
static const char *StringAt(const BYTE *data, DWORD size, const IMAGE_NT_HEADERS32 *nt, DWORD rva)
{
    DWORD offset = OffsetOf(nt, rva);
    DWORD end = offset;
    if (offset == 0)
        return NULL;
    while (end < size && data[end])
        ++end;
    return end < size ? (const char *)data + offset : NULL;
}

/* Prints each import of path that this machine lacks; returns how many
 * there are, or -1 when the file is not a 32-bit image that can be read. */
static int CountMissingImports(const char *path)
{
    DWORD size = 0, offset;
    BYTE *data = ReadWholeFile(path, &size);
    const IMAGE_DOS_HEADER *dos = (const IMAGE_DOS_HEADER *)data;
    const IMAGE_NT_HEADERS32 *nt;
    const IMAGE_IMPORT_DESCRIPTOR *import;
    int missing = 0;
    if (!data || size < sizeof *dos || dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew < 0 ||
        (DWORD)dos->e_lfanew > size - sizeof *nt) {
        printf("%s: cannot be read as a program\n", path);
        if (data)
            HeapFree(GetProcessHeap(), 0, data);
        return -1;
    }
    nt = (const IMAGE_NT_HEADERS32 *)(data + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC ||
        (DWORD)dos->e_lfanew + sizeof *nt + nt->FileHeader.NumberOfSections * sizeof(IMAGE_SECTION_HEADER) > size) {
        printf("%s: not a 32-bit Windows program\n", path);
        HeapFree(GetProcessHeap(), 0, data);
        return -1;
    }
    offset = OffsetOf(nt, nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
    for (import = (const IMAGE_IMPORT_DESCRIPTOR *)(data + offset);
         offset && offset + sizeof *import <= size && import->Name; ++import, offset += sizeof *import) {
        const char *dll = StringAt(data, size, nt, import->Name);
        DWORD thunks = OffsetOf(nt, import->OriginalFirstThunk ? import->OriginalFirstThunk : import->FirstThunk);
        HMODULE module = dll ? LoadLibraryA(dll) : NULL;
        if (!module) {
            printf("%s: needs %s, which this machine does not have\n", path, dll ? dll : "(unreadable name)");
            ++missing;
            continue;
        }
        for (; thunks && thunks + 4 <= size && *(const DWORD *)(data + thunks); thunks += 4) {
            DWORD entry = *(const DWORD *)(data + thunks);
            const char *name = NULL;
            FARPROC found;
            if (entry & IMAGE_ORDINAL_FLAG32) {
                found = GetProcAddress(module, (LPCSTR)(ULONG_PTR)(entry & 0xFFFF));
            } else {
                name = StringAt(data, size, nt, entry + 2); /* past the hint */
                found = name ? GetProcAddress(module, name) : NULL;
            }
            if (!found) {
                if (name)
                    printf("%s: needs %s from %s, which this machine does not have\n", path, name, dll);
                else
                    printf("%s: needs function %lu from %s, which this machine does not have\n", path,
                           entry & 0xFFFF, dll);
                ++missing;
            }
        }
        FreeLibrary(module);
    }
    HeapFree(GetProcessHeap(), 0, data);
    return missing;
}

static int CheckLoads(int count, char **paths)
{
    int status = 0, i;
    for (i = 0; i < count; ++i) {
        int missing = CountMissingImports(paths[i]);
        if (missing < 0)
            status = 2;
        else if (missing > 0 && status == 0)
            status = 1;
        else if (missing == 0)
            printf("%s: everything it imports is here\n", paths[i]);
    }
    return status;
}

static int RemoveEmptyScratchKey(void)
{
    static const char Scratch[] = "Software\\KestruneTests";
    HKEY key;
    char name[256];
    DWORD values = 0;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, Scratch, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    /* Windows 9x deletes a key with everything below it: only an empty key
     * goes, so that a suite's leftover stays for the result file to show. */
    if (RegEnumKeyA(key, 0, name, sizeof name) == ERROR_SUCCESS ||
        RegQueryInfoKeyA(key, NULL, NULL, NULL, NULL, NULL, NULL, &values, NULL, NULL, NULL, NULL) !=
            ERROR_SUCCESS ||
        values != 0) {
        RegCloseKey(key);
        printf("HKEY_CURRENT_USER\\%s still holds keys or values of a suite: left in place\n", Scratch);
        return 1;
    }
    RegCloseKey(key);
    return RegDeleteKeyA(HKEY_CURRENT_USER, Scratch) == ERROR_SUCCESS ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (argc == 2 && strcmp(argv[1], "version") == 0)
        return ShowVersion();
    if (argc >= 3 && strcmp(argv[1], "loads") == 0)
        return CheckLoads(argc - 2, argv + 2);
    if (argc == 2 && strcmp(argv[1], "cleanup") == 0)
        return RemoveEmptyScratchKey();
    printf("usage: KSTKIT version | loads FILE... | cleanup\n");
    return 255;
}
