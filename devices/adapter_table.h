// The Direct3D 8/9 adapter probe and the table it fills: a display name and
// a hardware flag for each of the first eight adapters the run-time reports.
// Both probes share the table; each one overwrites it.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "devices/catalogue.h"

enum { MaxProbedAdapters = 8, ProbedFormatCount = 4 };

extern char AdapterNames[MaxProbedAdapters][DeviceNameSize];
extern int32_t AdapterHardwareFlags[MaxProbedAdapters];
extern uint32_t ReportedAdapterCount;  // as GetAdapterCount said, not limited to 8

// D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8 (the same
// values in both run-times), each checked as display and back-buffer format.
extern const uint32_t ProbedDisplayFormats[ProbedFormatCount];

// The libraries the probes load, "D3D8.DLL" and "D3D9.DLL". Tests point
// them at libraries of their own.
extern const char *D3D8LibraryName;
extern const char *D3D9LibraryName;

// 1 when the run-time was loaded and queried (also with no adapter), 0 when
// the library, its entry point or the Direct3D object was not obtained. They
// show no message; their callers do.
int ProbeD3D8Adapters();
int ProbeD3D9Adapters();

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
