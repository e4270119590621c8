// The display list for a driver type: when it is rebuilt, which
// path fills it, and the names that tell several devices apart.
#pragma once
#include <stdint.h>

#include "common/guid.h"

// Builds the list for type (a DriverType) unless it is built for it
// already. 1 when the list is usable (also when nothing needed doing), 0
// after a failure that it has reported to the user itself.
int EnumerateDisplayDevices(uint32_t type);
