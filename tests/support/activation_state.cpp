// Start-up values of the activation subsystem's process-wide variables:
// the stream, file-step and device calls back to the real ones, the helper client
// closed again (a device a test opened is closed through the calls that
// opened it, so a fake handle never reaches CloseHandle).
#include "activation/file_copy.h"
#include "activation/file_steps.h"
#include "activation/helper_client.h"
#include "support/program_state.h"

static void ResetActivation()
{
    FileStreams = StdioFileStreams;
    FileSteps = Kernel32FileSteps;
    if (HelperClient.Opened && HelperClient.DeviceHandle != INVALID_HANDLE_VALUE)
        HelperDevice.CloseHandle(HelperClient.DeviceHandle);
    HelperClient = InitialHelperClient;
    HelperDevice = Kernel32HelperDevice;
}
static StateReset ActivationReset(ResetActivation);
