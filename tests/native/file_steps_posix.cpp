// The file-system steps of the safe replace for the native build, so that
// the comparison and copy run under the sanitizers: rename(2) replaces in
// one step, as MoveFileExA does on NT.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "activation/file_steps.h"

int PlatformFileExists(const char *path)
{
    struct stat status;
    return stat(path, &status) == 0 && !S_ISDIR(status.st_mode);
}

int PlatformCreateTempBeside(const char *path, char *tempPath, size_t size)
{
    const char *slash = strrchr(path, '/');
    size_t directory = slash ? (size_t)(slash - path) + 1 : 0;
    if (size == 0 || directory + 12 >= size)
        return 0;
    for (unsigned i = 0; i < 0x10000; ++i) {
        memcpy(tempPath, path, directory);
        snprintf(tempPath + directory, size - directory, "~kst%04X.tmp", (getpid() + i) & 0xFFFF);
        int file = open(tempPath, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (file >= 0) {
            close(file);
            return 1;
        }
        if (errno != EEXIST)
            break;
    }
    tempPath[0] = '\0';
    return 0;
}

int PlatformReplaceFile(const char *destination, const char *replacement)
{
    return rename(replacement, destination) == 0;
}

int PlatformRemoveFile(const char *path)
{
    return unlink(path) == 0 || errno == ENOENT;
}
