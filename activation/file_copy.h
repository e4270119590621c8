// Comparing and copying driver files: stdio streams only, so that it also
// builds natively; the safe replace's file-system steps are in
// activation/file_steps.h.
#pragma once
#include <stddef.h>
#include <stdio.h>

// Files are streamed through buffers of this size, never read whole.
enum { CopyBufferSize = 32767 };

// 1 when both files can be read and hold the same bytes.
int FilesMatch(const char *pathA, const char *pathB);

// 1 when destination now holds every byte of source. The copy is written
// beside destination first and replaces it only when complete and on the
// disk, so on 0 the old destination is as it was.
int CopyFileContents(const char *source, const char *destination);

// For tests: every stream the two open and every buffer they allocate goes
// through FileStreams, where tests put files that cannot be opened, short
// reads, failed writes and closes, and no memory, which a real file system
// does not produce on demand.
struct FileStreamCalls {
    FILE *(*Open)(const char *path, const char *mode);              // null when it cannot be opened
    size_t (*Read)(void *buffer, size_t size, FILE *file);          // bytes read
    size_t (*Write)(const void *buffer, size_t size, FILE *file);   // bytes written
    int (*Close)(FILE *file);                                       // 0 on success
    void *(*Allocate)(size_t size);                                 // null when out of memory
    void (*Free)(void *block);
};
extern const FileStreamCalls StdioFileStreams;
extern FileStreamCalls FileStreams;  // StdioFileStreams unless a test replaced it
