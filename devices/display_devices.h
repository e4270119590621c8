// The display list for Settings.CurrentDriver: when it is rebuilt, which
// path fills it, and the names that tell several devices apart.
#pragma once
#include "common/guid.h"

// 1 when the list is usable (also when nothing needed doing), 0 after a
// failure that it has reported to the user itself.
int EnumerateDisplayDevices();
