// The adapter table of the Direct3D 8/9 probes: reading it, emptying it and
// recording an adapter's name in it.
#include "devices/adapter_table.h"

#include <string.h>

#include "common/text_utils.h"
#include "devices/display_names.h"

// One shared table holds the results of the latest probe. A probe empties the names and flags,
// stores the reported count, takes its loop limit from AdaptersToRecord and then writes a name and
// a flag per adapter. The readers return what is there, so text obtained from AdapterName changes
// when another probe runs.
AdapterTableRecord AdapterTable = InitialAdapterTable;

const uint32_t ProbedDisplayFormats[ProbedFormatCount] = {24, 23, 20, 22};

const char *AdapterName(int i)
{
    // The cast folds both bounds into one test: -1 becomes 4294967295 and fails like 8 does.
    if ((unsigned)i >= MaxProbedAdapters)
        return "";
    return AdapterTable.AdapterNames[i];
}

int AdapterIsHardware(int i)
{
    if ((unsigned)i >= MaxProbedAdapters)
        return 0;
    return AdapterTable.AdapterHardwareFlags[i];
}

int AdapterCount()
{
    return (int)AdapterTable.ReportedAdapterCount;
}

void ClearAdapterTable()
{
    memset(AdapterTable.AdapterNames, 0, sizeof AdapterTable.AdapterNames);
    // ReportedAdapterCount is not cleared here; a probe sets it once its Direct3D object exists.
    memset(AdapterTable.AdapterHardwareFlags, 0, sizeof AdapterTable.AdapterHardwareFlags);
}

unsigned AdaptersToRecord()
{
    return AdapterTable.ReportedAdapterCount < MaxProbedAdapters ? AdapterTable.ReportedAdapterCount : (unsigned)MaxProbedAdapters;
}

void SetAdapterName(unsigned i, const char *description, size_t descriptionSize, const char *suffix)
{
    if (i >= MaxProbedAdapters)
        return;
    CopyDeviceName(AdapterTable.AdapterNames[i], description, descriptionSize);
    AppendSuffixKeepingIt(AdapterTable.AdapterNames[i], DeviceNameSize, suffix);
}
