// Comparing and copying driver files, over the platform's file calls of
// activation/file_steps.h, so that it also builds natively.
#pragma once
#include <stddef.h>

#include "activation/file_steps.h"

// Files are streamed through buffers of this size, never read whole. It is
// a whole number of pages and disk sectors, so that every read and write
// starts on their boundaries (an odd size makes each piece straddle pages),
// and no larger than the platform's own CopyFileA moves at a time, so that
// the buffer stays in the processor's cache between the read that fills it
// and the write that empties it.
enum { CopyBufferSize = 65536 };

// 1 when both files can be read and hold the same bytes.
int FilesMatch(const char *pathA, const char *pathB);

// 1 when destination now holds every byte of source. The copy is written
// beside destination first and replaces it only when complete and on the
// disk, so on 0 the old destination is as it was. On 0, *error (when
// given) is the platform's error code for the step that failed
// (PlatformLastError), or 0 for one that the platform gives no code for
// (no memory).
int CopyFileContents(const char *source, const char *destination, unsigned long *error = nullptr);
