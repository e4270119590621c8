// The table the Direct3D 8/9 adapter probes fill: a display name and a
// hardware flag for each of the first eight adapters the run-time reports.
// Both probes share the table; each one overwrites it.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "common/device_catalogue.h"

enum { MaxProbedAdapters = 8, ProbedFormatCount = 4 };

struct AdapterTableRecord {
    char AdapterNames[MaxProbedAdapters][DeviceNameSize];
    int32_t AdapterHardwareFlags[MaxProbedAdapters];
    uint32_t ReportedAdapterCount;  // as GetAdapterCount said, not limited to 8
};
inline constexpr AdapterTableRecord InitialAdapterTable = {};
extern AdapterTableRecord AdapterTable;

// D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8 (the same
// values in both run-times), each checked as display and back-buffer format.
extern const uint32_t ProbedDisplayFormats[ProbedFormatCount];

// The name of adapter i, "" for an adapter not filled or outside 0..7.
const char *AdapterName(int i);
// 1 when adapter i passed one of the HAL checks; 0 outside 0..7.
int AdapterIsHardware(int i);
// The adapter count as reported; may exceed the eight the table holds.
int AdapterCount();

// The probes' own steps, shared by both run-times.
void ClearAdapterTable();
// The number of adapters a probe records: the reported count, at most 8.
unsigned AdaptersToRecord();
// Name of adapter i = description (a field of descriptionSize bytes) and
// the suffix, which is kept whole when the description fills the name.
void SetAdapterName(unsigned i, const char *description, size_t descriptionSize, const char *suffix);
