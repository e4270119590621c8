// Comparing two driver files and copying one over another in bounded
// pieces, through the platform's file calls, so that it also runs natively.
#include "activation/file_copy.h"

#include <string.h>

#include "activation/file_steps.h"
#include "common/run_state.h"

// Whole pages, and so whole sectors, of 512 bytes and of 4 KiB alike.
static_assert(CopyBufferSize % 4096 == 0, "every piece but the last ends on a page and sector boundary");

// The next piece of a file with remaining bytes left: whole buffers, then
// what is left over. A file smaller than the buffer is one piece. Every
// piece goes straight from the file into the program's buffer and, when
// copied, straight from there into the new file: no stream buffer copies
// the bytes once more on the way.
static size_t NextPiece(long remaining)
{
    return remaining < CopyBufferSize ? (size_t)remaining : (size_t)CopyBufferSize;
}

static int ReadExactly(PlatformFile file, void *buffer, size_t size)
{
    return PlatformRead(file, buffer, size) == size;
}

// Both files read side by side, piece by piece, into the two halves of one
// block; the first piece that differs ends the comparison.
static int SameBytes(PlatformFile a, PlatformFile b, char *buffers, long size)
{
    char *bufferA = buffers;
    char *bufferB = buffers + CopyBufferSize;
    for (long remaining = size; remaining > 0;) {
        size_t piece = NextPiece(remaining);
        if (!ReadExactly(a, bufferA, piece) || !ReadExactly(b, bufferB, piece))
            return 0;
        if (memcmp(bufferA, bufferB, piece) != 0)
            return 0;
        remaining -= (long)piece;
    }
    return 1;
}

int FilesMatch(const char *pathA, const char *pathB)
{
    PlatformFile a = PlatformOpenToRead(pathA);
    if (a == nullptr)
        return 0;
    PlatformFile b = PlatformOpenToRead(pathB);
    if (b == nullptr) {
        PlatformCloseFile(a);
        return 0;
    }
    int result = 0;
    char *buffers = (char *)PlatformAllocate(2 * CopyBufferSize);
    long sizeA = 0, sizeB = 0;
    if (buffers != nullptr && PlatformFileSize(a, &sizeA) && PlatformFileSize(b, &sizeB) && sizeA == sizeB)
        result = SameBytes(a, b, buffers, sizeA);
    PlatformFree(buffers);
    PlatformCloseFile(b);
    PlatformCloseFile(a);
    return result;
}

static int CopyPieces(PlatformFile in, PlatformFile out, char *buffer, long size)
{
    for (long remaining = size; remaining > 0;) {
        size_t piece = NextPiece(remaining);
        if (!ReadExactly(in, buffer, piece) || PlatformWrite(out, buffer, piece) != piece)
            return 0;
        remaining -= (long)piece;
    }
    return 1;
}

// The cause of the failure of the step just made, unless an earlier one
// is told already: the first failure is the one to tell. Always 0.
static int Failed(unsigned long *cause)
{
    if (*cause == 0)
        *cause = PlatformLastError();
    return 0;
}

// Writes the copy into a file of its own beside the destination, so that
// a failure part way never leaves a truncated "opengl32.dll" behind: the
// destination is replaced only once every byte is written, on the disk
// (a rename can reach the disk before the data it names, and a power cut
// then leaves an empty DLL) and the copy is closed.
static int CopyIntoTemp(PlatformFile in, PlatformFile out, unsigned long *cause)
{
    int result = 0;
    char *buffer = (char *)PlatformAllocate(CopyBufferSize);
    long size = 0;
    if (buffer != nullptr)
        result = (PlatformFileSize(in, &size) && CopyPieces(in, out, buffer, size) && PlatformFlushFile(out)) ||
                 Failed(cause);
    PlatformFree(buffer);
    // A close that fails may have lost the last bytes.
    if (!PlatformCloseFile(out))
        result = Failed(cause);
    return result;
}

int CopyFileContents(const char *source, const char *destination, unsigned long *error)
{
    unsigned long ignored;
    unsigned long *cause = error ? error : &ignored;
    *cause = 0;
    PlatformFile in = PlatformOpenToRead(source);
    if (in == nullptr)
        return Failed(cause);
    // An existing destination that cannot be opened for writing (an
    // application has the DLL loaded) is refused before anything is written.
    char temp[PathSize];
    int result = 0;
    if (PlatformFileExists(destination) && !PlatformCanWrite(destination)) {
        Failed(cause);
    } else {
        PlatformFile out = PlatformCreateTempBeside(destination, temp, sizeof temp);
        if (out == nullptr) {
            Failed(cause);
        } else {
            result = (CopyIntoTemp(in, out, cause) && (PlatformReplaceFile(destination, temp) || Failed(cause)));
            if (!result)
                PlatformRemoveFile(temp);
        }
    }
    PlatformCloseFile(in);
    return result;
}
