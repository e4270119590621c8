#include "devices/adapter_table.h"

#include <string.h>

#include "devices/display_names.h"
#include "startup/text_utils.h"

char AdapterNames[MaxProbedAdapters][DeviceNameSize];
int32_t AdapterHardwareFlags[MaxProbedAdapters];
uint32_t ReportedAdapterCount;

const uint32_t ProbedDisplayFormats[ProbedFormatCount] = {24, 23, 20, 22};

const char *D3D8LibraryName = "D3D8.DLL";
const char *D3D9LibraryName = "D3D9.DLL";

const char *AdapterName(int i)
{
    if ((unsigned)i >= MaxProbedAdapters)
        return "";
    return AdapterNames[i];
}

int AdapterIsHardware(int i)
{
    if ((unsigned)i >= MaxProbedAdapters)
        return 0;
    return AdapterHardwareFlags[i];
}

int AdapterCount()
{
    return (int)ReportedAdapterCount;
}

void ClearAdapterTable()
{
    memset(AdapterNames, 0, sizeof AdapterNames);
    memset(AdapterHardwareFlags, 0, sizeof AdapterHardwareFlags);
}

unsigned AdaptersToRecord()
{
    return ReportedAdapterCount < MaxProbedAdapters ? ReportedAdapterCount : (unsigned)MaxProbedAdapters;
}

void SetAdapterName(unsigned i, const char *description, size_t descriptionSize, const char *suffix)
{
    if (i >= MaxProbedAdapters)
        return;
    CopyDeviceName(AdapterNames[i], description, descriptionSize);
    AppendSuffixKeepingIt(AdapterNames[i], DeviceNameSize, suffix);
}
