// Putting a driver variant in place as the "opengl32.dll" applications load.
#pragma once
#include <stdint.h>

// 1 when the configuration for type (a DriverType) is in place.
int ActivateDriver(uint32_t type);

// 1 when directory immediately followed by fileName names an existing file.
int FileExists(const char *directory, const char *fileName);

// 1 when both files can be read and hold the same bytes.
int FilesMatch(const char *pathA, const char *pathB);

// 1 when destination now holds every byte of source. The copy is written
// beside destination first and replaces it only when complete and on the
// disk, so on 0 the old destination is as it was.
int CopyFileContents(const char *source, const char *destination);
