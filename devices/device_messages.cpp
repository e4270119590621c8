// The error box of a failed device discovery, the Win32 side of the report
// that the portable discovery code makes (the native build stands in for it).
#include "devices/device_messages.h"

#include <windows.h>

#include "common/messages.h"

void ReportDeviceFailure(const char *message, const char *hint)
{
    ShowMessage(nullptr, message, hint, MessageCaption, MB_TASKMODAL | MB_ICONERROR);
}
