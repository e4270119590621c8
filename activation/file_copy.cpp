#include "activation/file_copy.h"

#include <stdlib.h>
#include <string.h>

#include "activation/file_steps.h"
#include "startup/run_state.h"

static size_t StdioRead(void *buffer, size_t size, FILE *file)
{
    return fread(buffer, 1, size, file);
}

static size_t StdioWrite(const void *buffer, size_t size, FILE *file)
{
    return fwrite(buffer, 1, size, file);
}

const FileStreamCalls StdioFileStreams = {fopen, StdioRead, StdioWrite, fclose, malloc, free};
FileStreamCalls FileStreams = StdioFileStreams;

// The size of an open file; it is left positioned at its start.
static int StreamSize(FILE *file, long *size)
{
    if (fseek(file, 0, SEEK_END) != 0)
        return 0;
    long end = ftell(file);
    if (end < 0 || fseek(file, 0, SEEK_SET) != 0)
        return 0;
    *size = end;
    return 1;
}

// The next piece of a file with remaining bytes left: whole buffers, then
// what is left over. A file smaller than the buffer is one piece.
static size_t NextPiece(long remaining)
{
    return remaining < CopyBufferSize ? (size_t)remaining : (size_t)CopyBufferSize;
}

// The streams beneath the program's 32767-byte pieces read and write in
// larger blocks, as the system's own file copy does: under Wine odd-sized
// writes cost twice as much per byte, and a stream's default buffer of a
// few KiB splits every piece in two reads. The copy moves the file in
// CopyBlockSize blocks; the comparison reads in CompareBlockSize blocks,
// smaller so that little is read ahead of a first piece that already
// differs, as it does whenever the variant changes.
enum { CopyBlockSize = 256 * 1024, CompareBlockSize = 64 * 1024 };

static void UseBlocksOf(FILE *file, size_t size)
{
    setvbuf(file, nullptr, _IOFBF, size);
}

static int ReadExactly(void *buffer, size_t size, FILE *file)
{
    return FileStreams.Read(buffer, size, file) == size;
}

// Both files read side by side, piece by piece, into the two halves of one
// block; the first piece that differs ends the comparison.
static int SameBytes(FILE *a, FILE *b, char *buffers, long size)
{
    char *bufferA = buffers;
    char *bufferB = buffers + CopyBufferSize;
    for (long remaining = size; remaining > 0;) {
        size_t piece = NextPiece(remaining);
        if (!ReadExactly(bufferA, piece, a) || !ReadExactly(bufferB, piece, b))
            return 0;
        if (memcmp(bufferA, bufferB, piece) != 0)
            return 0;
        remaining -= (long)piece;
    }
    return 1;
}

int FilesMatch(const char *pathA, const char *pathB)
{
    FILE *a = FileStreams.Open(pathA, "rb");
    if (a == nullptr)
        return 0;
    FILE *b = FileStreams.Open(pathB, "rb");
    if (b == nullptr) {
        FileStreams.Close(a);
        return 0;
    }
    UseBlocksOf(a, CompareBlockSize);
    UseBlocksOf(b, CompareBlockSize);
    int result = 0;
    char *buffers = (char *)FileStreams.Allocate(2 * CopyBufferSize);
    long sizeA = 0, sizeB = 0;
    if (buffers != nullptr && StreamSize(a, &sizeA) && StreamSize(b, &sizeB) && sizeA == sizeB)
        result = SameBytes(a, b, buffers, sizeA);
    FileStreams.Free(buffers);
    FileStreams.Close(b);
    FileStreams.Close(a);
    return result;
}

static int CopyStream(FILE *in, FILE *out, char *buffer, long size)
{
    for (long remaining = size; remaining > 0;) {
        size_t piece = NextPiece(remaining);
        if (!ReadExactly(buffer, piece, in) || FileStreams.Write(buffer, piece, out) != piece)
            return 0;
        remaining -= (long)piece;
    }
    return 1;
}

// An existing destination that cannot be opened for writing (an application
// has the DLL loaded) is refused before anything is written, as before.
static int DestinationWritable(const char *destination)
{
    if (!PlatformFileExists(destination))
        return 1;
    FILE *probe = FileStreams.Open(destination, "r+b");
    if (probe == nullptr)
        return 0;
    FileStreams.Close(probe);
    return 1;
}

// Writes the copy into a file of its own beside the destination, so that
// a failure part way never leaves a truncated "opengl32.dll" behind: the
// destination is replaced only once every byte is written, on the disk
// (a rename can reach the disk before the data it names, and a power cut
// then leaves an empty DLL) and the copy is closed.
static int CopyIntoTemp(FILE *in, const char *temp)
{
    FILE *out = FileStreams.Open(temp, "wb");
    if (out == nullptr)
        return 0;
    UseBlocksOf(out, CopyBlockSize);
    int result = 0;
    char *buffer = (char *)FileStreams.Allocate(CopyBufferSize);
    long size = 0;
    if (buffer != nullptr && StreamSize(in, &size))
        result = CopyStream(in, out, buffer, size) && PlatformFlushFile(out);
    FileStreams.Free(buffer);
    // A close that fails may have lost the last bytes.
    if (FileStreams.Close(out) != 0)
        result = 0;
    return result;
}

int CopyFileContents(const char *source, const char *destination)
{
    FILE *in = FileStreams.Open(source, "rb");
    if (in == nullptr)
        return 0;
    UseBlocksOf(in, CopyBlockSize);
    char temp[PathSize];
    int result = DestinationWritable(destination) && PlatformCreateTempBeside(destination, temp, sizeof temp);
    if (result) {
        result = CopyIntoTemp(in, temp) && PlatformReplaceFile(destination, temp);
        if (!result)
            PlatformRemoveFile(temp);
    }
    FileStreams.Close(in);
    return result;
}
