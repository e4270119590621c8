// The stream side of comparing and copying driver files: stdio only, so
// that it also builds natively. The calls it makes on open streams go
// through FileStreams, where tests put short reads and failed writes that
// a real file system does not produce on demand.
#pragma once
#include <stddef.h>
#include <stdio.h>

// Files are streamed through buffers of this size, never read whole.
enum { CopyBufferSize = 32767 };

struct FileStreamCalls {
    size_t (*Read)(void *buffer, size_t size, FILE *file);          // bytes read
    size_t (*Write)(const void *buffer, size_t size, FILE *file);   // bytes written
    int (*Close)(FILE *file);                                       // 0 on success
    void *(*Allocate)(size_t size);                                 // null when out of memory
};

extern const FileStreamCalls StdioFileStreams;
extern FileStreamCalls FileStreams;  // StdioFileStreams unless a test replaced it
