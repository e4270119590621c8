// Comparing and copying driver files, over the platform's file calls of
// activation/file_steps.h, so that it also builds natively.
#pragma once
#include <stddef.h>

#include "activation/file_steps.h"

// Files are streamed through buffers of this size, never read whole. It is
// a whole number of pages and disk sectors, so that every read and write
// starts on their boundaries: with an odd size (32767 bytes) each piece
// straddled pages, and copying a file cost some 3% more per MiB under Wine
// than the platform's CopyFileA, which moves 64 KiB at a time. Pieces of
// 128 KiB and more were slower again, most likely because the buffer then
// no longer stays in the processor's cache between the read that fills it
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

// For tests: every file the two open for reading, every read, write and
// close, and every buffer they allocate goes through FileIo, where tests
// put files that cannot be opened, short reads, failed writes and closes,
// and no memory, which a real file system does not produce on demand.
struct FileIoCalls {
    PlatformFile (*Open)(const char *path);                              // for reading; null when it cannot be
    size_t (*Read)(PlatformFile file, void *buffer, size_t size);        // bytes read
    size_t (*Write)(PlatformFile file, const void *buffer, size_t size); // bytes written
    int (*Close)(PlatformFile file);                                     // 1 when nothing was lost
    void *(*Allocate)(size_t size);                                      // null when out of memory
    void (*Free)(void *block);
};
extern const FileIoCalls PlatformFileIo;
extern FileIoCalls FileIo;  // PlatformFileIo unless a test replaced it
