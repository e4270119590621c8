// The platform's own functions, as the table the program calls them
// through.
#include "common/platform.h"

#include <stdlib.h>

// In here each call's name is the platform's function, but MoveFileExA's,
// which is looked up at run time instead of imported.
namespace OwnCalls {

static BOOL WINAPI MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags)
{
    typedef BOOL(WINAPI * MoveFileExFunction)(LPCSTR, LPCSTR, DWORD);
    MoveFileExFunction moveFileEx =
        (MoveFileExFunction)(void *)GetProcAddress(GetModuleHandleA("KERNEL32.DLL"), "MoveFileExA");
    if (moveFileEx == nullptr) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return FALSE;
    }
    return moveFileEx(from, to, flags);
}

#define KST_PLATFORM_OWN(convention, result, name, parameters, arguments) name,
static const PlatformCalls Table = {KST_PLATFORM_CALLS(KST_PLATFORM_OWN)};
#undef KST_PLATFORM_OWN

}  // namespace OwnCalls

const PlatformCalls Win32Platform = OwnCalls::Table;
PlatformCalls Platform = Win32Platform;
