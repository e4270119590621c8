#include "devices/device_messages.h"

#include <windows.h>

#include "common/messages.h"

void ReportDeviceFailure(const char *message, const char *hint)
{
    ShowMessage(nullptr, message, hint, MessageCaption, MB_TASKMODAL | MB_ICONERROR);
}
