// The client of the helper kernel driver that switches the redirection of
// "opengl32.dll" to the product directory on Windows 2000/XP.
#pragma once

// Switches the redirection on (nonzero) or off; acts only on NT 5 and later.
// 1 when the redirection is as asked (or nothing needed asking), 0 when the
// helper refused or failed the request, which leaves the redirection as it
// was; a helper that cannot be reached ends the process.
int SetRedirection(int on);

// Reaches the helper before a switch changes anything, on NT 5 and later:
// the open sequence, which ends the process where the helper cannot be
// reached or refuses the current directory or KAVEL_PATH. What is left to
// fail in the switch's redirection request is then a refusal, which leaves
// the machine as it was, instead of an end half-way through the switch.
void ConnectHelper();

// Opens the helper once (the device, its version, the current directory
// and KAVEL_PATH, and the start request on the NT family), then sends the
// redirection request on the NT family; without a helper there it ends the
// process. 0 when the helper refused the request.
int RequestRedirection(int on);

// The helper client's fatal report: a box (not task-modal, shown even in
// silent runs), then the end of the process with exit code 1. A run's turn
// ends before the box, as before every box (common/messages.h).
[[noreturn]] void HelperFatal(const char *message);

// The helper's words for a redirection request it refused, as its other
// failures are worded: "Unable to switch VxD redirection on!" or "off!".
const char *RedirectionRefusedMessage(int on);

// Closes the helper's device at the end of a run, if it was opened; no
// request follows. The process's end would close it too, but later, and a
// short "-filter" run would pay for the wait.
void CloseHelper();

#ifdef _WIN32
#include <windows.h>

struct HelperClientRecord {
    HANDLE DeviceHandle;  // INVALID_HANDLE_VALUE when no helper could be used; valid once Opened
    int Opened;           // 1 once the open sequence has run; it never runs twice
    int IsNTFamily;       // from GetVersion, set by the open sequence
};
inline constexpr HelperClientRecord InitialHelperClient = {};
extern HelperClientRecord HelperClient;

// Control codes: METHOD_BUFFERED, FILE_ANY_ACCESS codes of FILE_DEVICE_VIDEO.
enum : DWORD {
    HelperVersionQuery = 0x232000,
    HelperSetCurrentDir = 0x232094,
    HelperStart = 0x2320AC,
    HelperSetKavelPath = 0x2320C0,
    HelperRedirectOn = 0x2320E8,
    HelperRedirectOff = 0x2320EC,
};
#endif
