// Naming and flagging display devices: the chips known to lack hardware
// features, and the suffixes that tell several listed devices apart.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum { LimitedChipList1Length = 10, LimitedChipList2Length = 5 };
extern const uint32_t LimitedChipList1[LimitedChipList1Length];
extern const uint32_t LimitedChipList2[LimitedChipList2Length];

// 1 when one of the first count entries of list equals value (0 for a
// count of 0 or less).
int IsInList(const uint32_t *list, uint32_t value, int count);

// 1 for a PCI device of vendor 0x1002 whose device id is on either list.
int IsLimitedChip(uint32_t vendorId, uint32_t deviceId);

// Appends " (Primary)", " (Secondary)" or " (Multi-Monitor n)" to the names
// of the DisplayCount listed devices; used when two or more are listed.
void AppendDisplaySuffixes();

// Copies a device description of a run-time's fixed-size field (textSize
// bytes, not necessarily terminated) into a DeviceNameSize name.
void CopyDeviceName(char *name, const char *text, size_t textSize);
