// The POSIX calls that the native file steps make to open, read, write
// and close files and to take memory for the copy buffer: a table, as the
// program's own platform calls are one, so that the native tests put their
// faults in at the same place (tests/support/file_call_faults.h).
#pragma once
#include <stddef.h>
#include <sys/types.h>

struct PosixCalls {
    int (*Open)(const char *path, int flags, int mode);
    ssize_t (*Read)(int file, void *buffer, size_t size);
    ssize_t (*Write)(int file, const void *buffer, size_t size);
    int (*Close)(int file);
    void *(*Malloc)(size_t size);
};
extern const PosixCalls PosixOwnCalls;
extern PosixCalls Posix;  // PosixOwnCalls unless a test watches them
