// Whole-file reads and writes for tests.
#include "support/file_bytes.h"

#include <errno.h>
#include <stdio.h>

bool WriteBytes(const std::string &path, const std::string &bytes)
{
    // Binary mode, so that Windows does not turn line feeds into carriage return and line feed.
    FILE *file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Taken before fclose, which may change errno.
    int error = ok ? 0 : errno;
    // fclose writes out what is still buffered, so a full disk may show only here. An earlier
    // write error is kept.
    if (fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (error == ENOSPC)
        SayDiskIsFull(path);
    return ok;
}

void SayDiskIsFull(const std::string &path)
{
    fprintf(stderr, "the disk is full: writing %s failed for want of space\n", path.c_str());
    fflush(stderr);
}

std::string ReadBytes(const std::string &path)
{
    std::string bytes;
    FILE *file = fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, got);
    fclose(file);
    return bytes;
}
