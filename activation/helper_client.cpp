// Talking to the helper kernel driver: opening its device, passing it the
// directories, and switching the redirection on or off.
#include "activation/helper_client.h"

#include <stdlib.h>

#include "activation/switch_turn.h"
#include "common/messages.h"
#include "common/os_kind.h"
#include "common/platform.h"

HelperClientRecord HelperClient = InitialHelperClient;

static const char HelperDeviceName[] = "\\\\.\\OVHELP";
static const char HelperVxdName[] = "\\\\.\\OVHELP.VXD";

// The helper takes the program's addresses as 4 bytes.
static_assert(sizeof(const char *) == 4, "the helper takes 32-bit addresses");

// Not task-modal and not silenced by QuietMessages, unlike FatalError: the
// helper's failures show even in silent and filter runs.
void HelperFatal(const char *message)
{
    EndSwitchTurn();
    Platform.MessageBoxA(nullptr, message, FatalCaption, MB_OK | MB_ICONWARNING);
    Platform.exit(1);
    __builtin_unreachable();
}

// One request: 4 bytes in, 4 bytes out, synchronous. A request without a
// device fails like one the device refused.
static int SendRequest(DWORD code, const char *address, DWORD *output)
{
    if (HelperClient.DeviceHandle == INVALID_HANDLE_VALUE)
        return 0;
    DWORD result = 0;
    DWORD returned = 0;
    BOOL sent = Platform.DeviceIoControl(HelperClient.DeviceHandle, code, &address, sizeof address, &result,
                                             sizeof result, &returned, nullptr);
    if (output)
        *output = result;
    return sent != FALSE;
}

static HANDLE OpenHelperDevice()
{
    HANDLE device = Platform.CreateFileA(HelperDeviceName, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (device != INVALID_HANDLE_VALUE)
        return device;
    return Platform.CreateFileA(HelperVxdName, 0, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

// The once-only open sequence: the device, its version, the current
// directory and KAVEL_PATH, and the start request on the NT family.
static void OpenHelper()
{
    if (HelperClient.Opened)
        return;
    HelperClient.IsNTFamily = (GetVersion() & 0x80000000u) == 0;
    HelperClient.DeviceHandle = OpenHelperDevice();
    if (HelperClient.DeviceHandle == INVALID_HANDLE_VALUE) {
        HelperClient.Opened = 1;
        return;
    }

    // A helper of version 0 is not used; neither is one that cannot even
    // say its version. Either way the next request fails and ends the run.
    DWORD version = 0;
    if (!SendRequest(HelperVersionQuery, nullptr, &version))
        version = 0;
    if (version == 0) {
        Platform.CloseHandle(HelperClient.DeviceHandle);
        HelperClient.DeviceHandle = INVALID_HANDLE_VALUE;
    }

    // A directory too long for the helper's 256 bytes is passed as null.
    char directory[256];
    DWORD length = Platform.GetCurrentDirectoryA(sizeof directory, directory);
    const char *current = length != 0 && length < sizeof directory ? directory : nullptr;
    if (!SendRequest(HelperSetCurrentDir, current, nullptr))
        HelperFatal("Unable to set VxD current path!");

    const char *kavelPath = getenv("KAVEL_PATH");
    if (kavelPath != nullptr && !SendRequest(HelperSetKavelPath, kavelPath, nullptr))
        HelperFatal("Unable to set VxD KAVEL path!");

    if (HelperClient.IsNTFamily)
        SendRequest(HelperStart, nullptr, nullptr);
    HelperClient.Opened = 1;
}

// The open sequence; on the NT family a run without a helper ends here.
static void OpenHelperOrEnd()
{
    OpenHelper();
    if (HelperClient.IsNTFamily && HelperClient.DeviceHandle == INVALID_HANDLE_VALUE)
        HelperFatal("Unable to connect to OVHELP.SYS or MRKHELP.SYS!");
}

void ConnectHelper()
{
    if (OsKind.IsNT5OrLater)
        OpenHelperOrEnd();
}

int RequestRedirection(int on)
{
    OpenHelperOrEnd();
    if (!HelperClient.IsNTFamily)
        return 1;
    return SendRequest(on ? HelperRedirectOn : HelperRedirectOff, nullptr, nullptr);
}

// A refused request is no reason to end the run here: a silent run still
// saves what it was asked for, so that the next start tries again, and
// tells its caller by its exit code; the window's OK says it in a box.
int SetRedirection(int on)
{
    if (!OsKind.IsNT5OrLater)
        return 1;
    return RequestRedirection(on != 0);
}

const char *RedirectionRefusedMessage(int on)
{
    return on ? "Unable to switch VxD redirection on!" : "Unable to switch VxD redirection off!";
}

void CloseHelper()
{
    if (!HelperClient.Opened || HelperClient.DeviceHandle == INVALID_HANDLE_VALUE)
        return;
    Platform.CloseHandle(HelperClient.DeviceHandle);
    HelperClient.DeviceHandle = INVALID_HANDLE_VALUE;
}
