// Wine's DirectDraw and Direct3D find the display adapters under
// HKEY_LOCAL_MACHINE. A test whose HKEY_LOCAL_MACHINE points at a scratch
// key gets copies of those keys in it, so that device discovery sees the
// machine's adapters while the program's own settings stay isolated. The
// keys are copied, not linked: deleting the scratch tree must never reach
// the machine's registry. Header-only, for kst_probe scenarios too.
#pragma once
#include <windows.h>
#include <winternl.h>

#include <string>

inline bool CopyDisplayKeysIntoIsolatedMachine()
{
    static const wchar_t *const paths[] = {
        L"System\\CurrentControlSet\\Enum",
        L"System\\CurrentControlSet\\Control\\Class",
        L"System\\CurrentControlSet\\Control\\Video",
        L"Hardware",
    };
    typedef NTSTATUS(WINAPI * NtOpenKeyFunction)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES);
    typedef LONG(WINAPI * RegCopyTreeFunction)(HKEY, LPCWSTR, HKEY);
    // The machine's own keys are reached by their native names, which the
    // override of HKEY_LOCAL_MACHINE does not redirect.
    auto openNative = reinterpret_cast<NtOpenKeyFunction>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtOpenKey"));
    auto copyTree =
        reinterpret_cast<RegCopyTreeFunction>(GetProcAddress(GetModuleHandleA("advapi32.dll"), "RegCopyTreeW"));
    if (!openNative || !copyTree)
        return false;
    for (const wchar_t *path : paths) {
        std::wstring native = std::wstring(L"\\Registry\\Machine\\") + path;
        UNICODE_STRING name = {(USHORT)(native.size() * 2), (USHORT)(native.size() * 2), &native[0]};
        OBJECT_ATTRIBUTES attributes = {sizeof attributes, nullptr, &name, OBJ_CASE_INSENSITIVE, nullptr, nullptr};
        HANDLE machine = nullptr;
        if (openNative(&machine, KEY_READ, &attributes) != 0)
            return false;
        HKEY copy = nullptr;
        bool ok = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &copy, nullptr) ==
                      ERROR_SUCCESS &&
                  copyTree(reinterpret_cast<HKEY>(machine), nullptr, copy) == ERROR_SUCCESS;
        if (copy)
            RegCloseKey(copy);
        CloseHandle(machine);
        if (!ok)
            return false;
    }
    return true;
}
