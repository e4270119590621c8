// Putting a driver variant in place as the "opengl32.dll" applications load.
#pragma once
#include <stdint.h>

// 1 when the configuration for type (a DriverType) is in place.
int ActivateDriver(uint32_t type);

// 1 when directory immediately followed by fileName names an existing file.
int FileExists(const char *directory, const char *fileName);
