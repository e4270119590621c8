// The runs' turns: one named mutex taken, waited for within its bound, and
// given back.
#include "activation/switch_turn.h"

#include "common/messages.h"
#include "common/os_kind.h"
#include "common/platform.h"

SwitchTurnRecord SwitchTurn = InitialSwitchTurn;

static const char GlobalPrefix[] = "Global\\";
static const char TurnName[] = "Global\\VantrelKestruneSwitchTurn";

const char *SwitchTurnName()
{
    return IsNTFamily() ? TurnName : TurnName + sizeof GlobalPrefix - 1;
}

int SwitchTurnTaken(DWORD waitResult)
{
    return waitResult == WAIT_OBJECT_0 || waitResult == WAIT_ABANDONED;
}

// Who may do what with the mutex on Windows 2000/XP: the system and the
// administrators everything, every other logged-on user only wait for it
// and give it back (SYNCHRONIZE | MUTEX_MODIFY_STATE), so that a scheduled
// task and a user's run take turns without either being able to change the
// mutex's security or owner. Without it the mutex would get the default
// security of whoever made it first, which other users cannot open.
static const char TurnSecurity[] = "D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x00100001;;;AU)";
enum { SddlRevision1 = 1 };

// Windows 2000 and later only: looked up at run time, so that the program
// imports nothing that a Windows 95 ADVAPI32 lacks. Windows 9x has no
// security on its objects and takes no descriptor.
typedef BOOL(WINAPI *StringToDescriptorFunction)(LPCSTR, DWORD, PSECURITY_DESCRIPTOR *, PULONG);

static PSECURITY_DESCRIPTOR TurnDescriptor()
{
    if (!IsNTFamily())
        return nullptr;
    StringToDescriptorFunction toDescriptor = (StringToDescriptorFunction)(void *)GetProcAddress(
        GetModuleHandleA("ADVAPI32.DLL"), "ConvertStringSecurityDescriptorToSecurityDescriptorA");
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (toDescriptor == nullptr || !toDescriptor(TurnSecurity, SddlRevision1, &descriptor, nullptr))
        return nullptr;
    return descriptor;
}

static HANDLE OpenTurnMutex()
{
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, TurnDescriptor(), FALSE};
    const char *name = SwitchTurnName();
    HANDLE mutex = Platform.CreateMutexA(&attributes, FALSE, name);
    // A mutex that a run of another user made grants this one less than
    // the full access CreateMutexA asks for; waiting and giving back is
    // all a turn needs.
    if (mutex == nullptr && GetLastError() == ERROR_ACCESS_DENIED)
        mutex = Platform.OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name);
    if (attributes.lpSecurityDescriptor != nullptr)
        LocalFree(attributes.lpSecurityDescriptor);
    return mutex;
}

int TakeSwitchTurn()
{
    if (SwitchTurn.Held)
        return 1;
    if (SwitchTurn.Mutex == nullptr)
        SwitchTurn.Mutex = OpenTurnMutex();
    // No mutex at all (a name taken by an object of another kind): the run
    // gives up as one that waited in vain.
    if (SwitchTurn.Mutex == nullptr)
        return 0;
    SwitchTurn.Held = SwitchTurnTaken(Platform.WaitForSingleObject(SwitchTurn.Mutex, SwitchTurnBoundMs));
    if (SwitchTurn.Held)
        HoldMessages();
    return SwitchTurn.Held;
}

void EndSwitchTurn()
{
    if (SwitchTurn.Held)
        Platform.ReleaseMutex(SwitchTurn.Mutex);
    SwitchTurn.Held = 0;
    if (SwitchTurn.Mutex != nullptr)
        Platform.CloseHandle(SwitchTurn.Mutex);
    SwitchTurn.Mutex = nullptr;
    ShowHeldMessages();
}
