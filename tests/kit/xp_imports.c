/* The test programs import five functions that arrived with Windows XP,
 * none of them for what they test: AddVectoredExceptionHandler and
 * RemoveVectoredExceptionHandler, which the toolchain's threads library
 * (winpthreads, which GoogleTest needs) calls as a program starts and ends,
 * to swallow the exception that names a thread for a debugger;
 * CreateWellKnownSid, with which a test names the accounts in a mutex's
 * DACL; and _fstat64 and _wstat64 of XP's msvcrt, which the C++ library's
 * file buffers and std::filesystem call. An image that imports any of them
 * does not load on Windows 2000, so the test programs define these import
 * slots themselves, as vista_imports.c does for Vista's: each points at a
 * function that calls the system's own where it has one and does the same
 * work with what Windows 2000 has where it has not. */
#include "xp_imports.h"

#include <string.h>

typedef PVOID(WINAPI *AddHandlerFunction)(ULONG, PVECTORED_EXCEPTION_HANDLER);
typedef ULONG(WINAPI *RemoveHandlerFunction)(PVOID);
typedef BOOL(WINAPI *WellKnownSidFunction)(WELL_KNOWN_SID_TYPE, PSID, PSID, DWORD *);
typedef int(__cdecl *Fstat64Function)(int, struct _stat64 *);
typedef int(__cdecl *Wstat64Function)(const wchar_t *, struct _stat64 *);
typedef int(__cdecl *Fstati64Function)(int, struct _stat32i64 *);
typedef int(__cdecl *Wstati64Function)(const wchar_t *, struct _stat32i64 *);

/* The system's function of that name, or NULL. */
static FARPROC SystemFunction(const char *dll, const char *name)
{
    HMODULE module = GetModuleHandleA(dll);
    return module ? GetProcAddress(module, name) : NULL;
}

/* Without the system's handler list there is no handler: winpthreads
 * takes NULL as "none added" and then names no thread. */
static PVOID WINAPI AddHandler(ULONG first, PVECTORED_EXCEPTION_HANDLER handler)
{
    static AddHandlerFunction system;
    static int looked;
    if (!looked) {
        system = (AddHandlerFunction)(void (*)(void))SystemFunction("KERNEL32.DLL", "AddVectoredExceptionHandler");
        looked = 1;
    }
    return system ? system(first, handler) : NULL;
}

static ULONG WINAPI RemoveHandler(PVOID handle)
{
    static RemoveHandlerFunction system;
    static int looked;
    if (!looked) {
        system = (RemoveHandlerFunction)(void (*)(void))SystemFunction("KERNEL32.DLL",
                                                                        "RemoveVectoredExceptionHandler");
        looked = 1;
    }
    return system && handle ? system(handle) : 0;
}

/* The well-known accounts that need no domain, as authority and relative
 * identifiers. */
static const struct {
    WELL_KNOWN_SID_TYPE Type;
    BYTE Authority;
    BYTE Count;
    DWORD Rids[2];
} KnownSids[] = {
    {WinWorldSid, 1, 1, {SECURITY_WORLD_RID, 0}},
    {WinInteractiveSid, 5, 1, {SECURITY_INTERACTIVE_RID, 0}},
    {WinAuthenticatedUserSid, 5, 1, {SECURITY_AUTHENTICATED_USER_RID, 0}},
    {WinLocalSystemSid, 5, 1, {SECURITY_LOCAL_SYSTEM_RID, 0}},
    {WinBuiltinAdministratorsSid, 5, 2, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}},
    {WinBuiltinUsersSid, 5, 2, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS}},
};

BOOL WINAPI WellKnownSidByHand(WELL_KNOWN_SID_TYPE type, PSID domain, PSID sid, DWORD *size)
{
    SID_IDENTIFIER_AUTHORITY authority = {{0, 0, 0, 0, 0, 0}};
    size_t i;
    BYTE k;
    DWORD needed;
    (void)domain;
    for (i = 0; i < sizeof KnownSids / sizeof KnownSids[0] && KnownSids[i].Type != type; ++i)
        ;
    if (i == sizeof KnownSids / sizeof KnownSids[0] || !size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    needed = GetSidLengthRequired(KnownSids[i].Count);
    if (!sid || *size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    authority.Value[5] = KnownSids[i].Authority;
    if (!InitializeSid(sid, &authority, KnownSids[i].Count))
        return FALSE;
    for (k = 0; k < KnownSids[i].Count; ++k)
        *GetSidSubAuthority(sid, k) = KnownSids[i].Rids[k];
    *size = needed;
    return TRUE;
}

static BOOL WINAPI WellKnownSid(WELL_KNOWN_SID_TYPE type, PSID domain, PSID sid, DWORD *size)
{
    static WellKnownSidFunction system;
    static int looked;
    if (!looked) {
        system = (WellKnownSidFunction)(void (*)(void))SystemFunction("ADVAPI32.DLL", "CreateWellKnownSid");
        looked = 1;
    }
    return system ? system(type, domain, sid, size) : WellKnownSidByHand(type, domain, sid, size);
}

/* msvcrt's 64-bit sizes with 32-bit times (Windows 2000 has those), the
 * times widened. */
static void WidenStat(const struct _stat32i64 *from, struct _stat64 *to)
{
    memset(to, 0, sizeof *to);
    to->st_dev = from->st_dev;
    to->st_ino = from->st_ino;
    to->st_mode = from->st_mode;
    to->st_nlink = from->st_nlink;
    to->st_uid = from->st_uid;
    to->st_gid = from->st_gid;
    to->st_rdev = from->st_rdev;
    to->st_size = from->st_size;
    to->st_atime = from->st_atime;
    to->st_mtime = from->st_mtime;
    to->st_ctime = from->st_ctime;
}

int __cdecl Fstat64ByHand(int descriptor, struct _stat64 *status)
{
    static Fstati64Function narrow;
    struct _stat32i64 found;
    if (!narrow)
        narrow = (Fstati64Function)(void (*)(void))SystemFunction("msvcrt.dll", "_fstati64");
    if (!narrow || narrow(descriptor, &found) != 0)
        return -1;
    WidenStat(&found, status);
    return 0;
}

int __cdecl Wstat64ByHand(const wchar_t *path, struct _stat64 *status)
{
    static Wstati64Function narrow;
    struct _stat32i64 found;
    if (!narrow)
        narrow = (Wstati64Function)(void (*)(void))SystemFunction("msvcrt.dll", "_wstati64");
    if (!narrow || narrow(path, &found) != 0)
        return -1;
    WidenStat(&found, status);
    return 0;
}

static int __cdecl Fstat64(int descriptor, struct _stat64 *status)
{
    static Fstat64Function system;
    static int looked;
    if (!looked) {
        system = (Fstat64Function)(void (*)(void))SystemFunction("msvcrt.dll", "_fstat64");
        looked = 1;
    }
    return system ? system(descriptor, status) : Fstat64ByHand(descriptor, status);
}

static int __cdecl Wstat64(const wchar_t *path, struct _stat64 *status)
{
    static Wstat64Function system;
    static int looked;
    if (!looked) {
        system = (Wstat64Function)(void (*)(void))SystemFunction("msvcrt.dll", "_wstat64");
        looked = 1;
    }
    return system ? system(path, status) : Wstat64ByHand(path, status);
}

/* The import slots, under the names the import libraries give them. */
AddHandlerFunction kst_add_handler_slot __asm__("__imp__AddVectoredExceptionHandler@8") = AddHandler;
RemoveHandlerFunction kst_remove_handler_slot __asm__("__imp__RemoveVectoredExceptionHandler@4") = RemoveHandler;
WellKnownSidFunction kst_well_known_sid_slot __asm__("__imp__CreateWellKnownSid@16") = WellKnownSid;
Fstat64Function kst_fstat64_slot __asm__("__imp___fstat64") = Fstat64;
Wstat64Function kst_wstat64_slot __asm__("__imp___wstat64") = Wstat64;
