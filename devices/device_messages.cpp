#include <windows.h>

#include "devices/discovery_paths.h"
#include "startup/messages.h"

void ReportDeviceFailure(const char *message, const char *hint)
{
    ShowMessage(nullptr, message, hint, MessageCaption, MB_TASKMODAL | MB_ICONERROR);
}
