// Comparing and copying driver files: byte-for-byte comparison, the piece
// sizes the files are read in, and the copy that replaces a destination
// only once it is complete. Short reads, failed and short writes, failed
// closes and no memory are put into the file calls under the program's
// (tests/support/file_call_faults.h), which also see that every file
// opened for reading is closed again. Portable: it runs under Wine and
// natively.
#include <gtest/gtest.h>

#include <errno.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "activation/file_copy.h"
#include "common/os_kind.h"
#include "common/run_state.h"
#include "support/file_bytes.h"
#include "support/file_call_faults.h"
#include "support/program_state.h"
#include "support/temp_folder.h"

namespace {

// Bytes that differ from their neighbours, so that a misplaced chunk shows.
std::string Pattern(size_t size, unsigned seed = 0)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (char)((i * 7 + i / 251 + seed) & 0xFF);
    return bytes;
}

class FileCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramState();
        WatchFileCalls();
        a_ = dir_ / "a.bin";
        b_ = dir_ / "b.bin";
    }

    void TearDown() override
    {
        // Each Apply in the window compares; a file left open each time
        // would keep its handle until the program ends.
        EXPECT_TRUE(FileCalls.OpenToRead.empty()) << FileCalls.OpenToRead.size() << " files opened and never closed";
        StopWatchingFileCalls();
        ResetProgramState();
    }

    std::string Path(const char *name) const { return dir_ / name; }
    std::vector<std::string> Names() const { return dir_.Names(); }

    TempFolder dir_{"kst-copy-"};
    std::string a_, b_;
};

// The buffer's size, and so its chunks' bounds, in the type of a string's size.
const size_t Chunk = CopyBufferSize;

TEST_F(FileCopyTest, FilesMatchOnlyWhenEveryByteIsEqual)
{
    std::string large = Pattern(2 * Chunk);
    std::string lastDiffers = large;
    lastDiffers.back() ^= 1;
    std::string swappedInSecondChunk = large;
    std::swap(swappedInSecondChunk[Chunk + 100], swappedInSecondChunk[Chunk + 101]);
    std::string remainderDiffers = Pattern(Chunk + 1);
    remainderDiffers[Chunk] ^= 0x40;
    struct Case {
        const char *What;
        std::string A, B;
        int Expected;
    } cases[] = {
        {"two empty files", "", "", 1},
        {"empty and one byte", "", "x", 0},
        {"the same two bytes", std::string("\x80\x00", 2), std::string("\x80\x00", 2), 1},
        {"0x80 0x00 and 0x7F 0x01", std::string("\x80\x00", 2), std::string("\x7F\x01", 2), 0},
        {"the same bytes in another order", "ab", "ba", 0},
        {"sizes differ", "abc", "abcd", 0},
        {"two equal chunks", large, large, 1},
        {"the last byte differs", large, lastDiffers, 0},
        {"two bytes swapped in the second chunk", large, swappedInSecondChunk, 0},
        {"the one-byte remainder differs", Pattern(Chunk + 1), remainderDiffers, 0},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(WriteBytes(a_, c.A));
        ASSERT_TRUE(WriteBytes(b_, c.B));
        EXPECT_EQ(c.Expected, FilesMatch(a_.c_str(), b_.c_str())) << c.What;
        EXPECT_EQ(c.Expected, FilesMatch(b_.c_str(), a_.c_str())) << c.What << ", the other way round";
    }
}

TEST_F(FileCopyTest, FilesMatchFailsWhenAFileCannotBeRead)
{
    ASSERT_TRUE(WriteBytes(a_, "abc"));
    std::string missing = Path("missing.bin");
    EXPECT_EQ(0, FilesMatch(a_.c_str(), missing.c_str()));
    EXPECT_TRUE(FileCalls.OpenToRead.empty()) << "the first file still open when the second could not be";
    EXPECT_EQ(0, FilesMatch(missing.c_str(), a_.c_str()));
    EXPECT_EQ(1, FilesMatch(a_.c_str(), a_.c_str())) << "a file matches itself";

    ASSERT_TRUE(WriteBytes(b_, "abc"));
    FileCalls = FileCallFaults();
    FileCalls.ShortReadAt = 1;
    EXPECT_EQ(0, FilesMatch(a_.c_str(), b_.c_str())) << "a short read of the second file";
    FileCalls = FileCallFaults();
    FileCalls.FailAllocate = true;
    EXPECT_EQ(0, FilesMatch(a_.c_str(), b_.c_str())) << "no memory for the buffers";
}

// The reads over the chunk boundaries of the buffer. Every read but the
// last asks for a whole buffer, so that each starts on a page and sector
// boundary of the file.
TEST_F(FileCopyTest, StreamsAreReadInBufferSizedChunks)
{
    struct Case {
        size_t Size;
        std::vector<size_t> Reads;
    } cases[] = {
        {0, {}},
        {1, {1}},
        {Chunk - 1, {Chunk - 1}},
        {Chunk, {Chunk}},
        {Chunk + 1, {Chunk, 1}},
        {2 * Chunk, {Chunk, Chunk}},
        {2 * Chunk + 1, {Chunk, Chunk, 1}},
    };
    for (const Case &c : cases) {
        std::string bytes = Pattern(c.Size, 5);
        ASSERT_TRUE(WriteBytes(a_, bytes));
        ASSERT_TRUE(WriteBytes(b_, "an older file"));
        FileCalls = FileCallFaults();
        EXPECT_EQ(1, CopyFileContents(a_.c_str(), b_.c_str())) << c.Size << " bytes";
        EXPECT_EQ(c.Reads, FileCalls.Reads) << "copying " << c.Size << " bytes";
        EXPECT_TRUE(ReadBytes(b_) == bytes) << "the copy of " << c.Size << " bytes";

        // Comparing reads each chunk of one file, then of the other.
        std::vector<size_t> paired;
        for (size_t read : c.Reads) {
            paired.push_back(read);
            paired.push_back(read);
        }
        FileCalls = FileCallFaults();
        EXPECT_EQ(1, FilesMatch(a_.c_str(), b_.c_str())) << c.Size << " bytes";
        EXPECT_EQ(paired, FileCalls.Reads) << "comparing " << c.Size << " bytes";
    }
}

TEST_F(FileCopyTest, CopyCreatesAMissingDestinationAndLeavesNothingElse)
{
    std::string bytes = Pattern(Chunk + 5000);
    ASSERT_TRUE(WriteBytes(a_, bytes));
    EXPECT_EQ(1, CopyFileContents(a_.c_str(), b_.c_str()));
    EXPECT_TRUE(ReadBytes(b_) == bytes);
    EXPECT_EQ((std::vector<std::string>{"a.bin", "b.bin"}), Names());
}

// Whatever goes wrong once the copy has started, the old destination stays
// as it was and the temporary file is gone.
TEST_F(FileCopyTest, AFailedCopyLeavesTheOldDestinationWhole)
{
    struct Case {
        const char *What;
        void (*Fault)();
    } cases[] = {
        {"a short first read", [] { FileCalls.ShortReadAt = 0; }},
        {"a short remainder", [] { FileCalls.ShortReadAt = 2; }},
        {"a failed first write", [] { FileCalls.FailWriteAt = 0; }},
        {"a failed last write", [] { FileCalls.FailWriteAt = 2; }},
        {"a short write (a full disk)", [] { FileCalls.ShortWriteAt = 1; }},
        {"a failed close of the copy", [] { FileCalls.FailCloseAfterWrite = true; }},
        {"no memory for the buffer", [] { FileCalls.FailAllocate = true; }},
    };
    std::string old = Pattern(2 * Chunk + 5000, 9);
    ASSERT_TRUE(WriteBytes(a_, Pattern(2 * Chunk + 1, 3)));  // two chunks and a remainder
    for (uint32_t platform : {1u, 2u}) {
        ClassifyOs(platform, platform == 2 ? 5 : 4);
        for (const Case &c : cases) {
            ASSERT_TRUE(WriteBytes(b_, old));
            FileCalls = FileCallFaults();
            c.Fault();
            EXPECT_EQ(0, CopyFileContents(a_.c_str(), b_.c_str())) << c.What;
            EXPECT_TRUE(ReadBytes(b_) == old) << c.What << ": the old destination changed";
            EXPECT_EQ((std::vector<std::string>{"a.bin", "b.bin"}), Names())
                << c.What << " left a file behind (platform " << platform << ")";
        }
    }
}

TEST_F(FileCopyTest, CopyFailsWithoutSourceOrDestinationDirectory)
{
    ASSERT_TRUE(WriteBytes(b_, "old"));
    std::string missing = Path("missing.bin");
    EXPECT_EQ(0, CopyFileContents(missing.c_str(), b_.c_str()));
    EXPECT_EQ("old", ReadBytes(b_));

    ASSERT_TRUE(WriteBytes(a_, "new"));
    std::string inMissingDir = dir_ / "no such dir/opengl32.dll";
    EXPECT_EQ(0, CopyFileContents(a_.c_str(), inMissingDir.c_str()));
    EXPECT_EQ((std::vector<std::string>{"a.bin", "b.bin"}), Names());
}

// The platform's codes for what the tests make fail, natively and under Wine.
#ifdef _WIN32
}  // namespace
#include <windows.h>
namespace {
const unsigned long FileNotFound = ERROR_FILE_NOT_FOUND, PathNotFound = ERROR_PATH_NOT_FOUND,
                    DiskFull = ERROR_DISK_FULL;
void SetPlatformError(unsigned long code)
{
    SetLastError(code);
}
#else
const unsigned long FileNotFound = ENOENT, PathNotFound = ENOENT, DiskFull = ENOSPC;
void SetPlatformError(unsigned long code)
{
    errno = (int)code;
}
#endif

// A failed copy tells the cause of the step that failed, as the platform
// gave it, and not what the clean-up after it left; no memory has no code.
TEST_F(FileCopyTest, AFailedCopyTellsTheCauseOfItsFailedStep)
{
    ASSERT_TRUE(WriteBytes(a_, Pattern(Chunk + 1)));
    ASSERT_TRUE(WriteBytes(b_, "old"));
    std::string missing = Path("missing.bin");
    std::string inMissingDir = dir_ / "no such dir/opengl32.dll";
    struct Case {
        const char *What;
        std::string Source, Destination;
        bool FailWrites, FailAllocate;
        unsigned long Cause;
    } cases[] = {
        {"no source", missing, b_, false, false, FileNotFound},
        {"no destination directory", a_, inMissingDir, false, false, PathNotFound},
        {"a write that fails (a full disk)", a_, b_, true, false, DiskFull},
        {"no memory for the buffer", a_, b_, false, true, 0},
    };
    for (const Case &c : cases) {
        FileCalls = FileCallFaults();
        FileCalls.FailEveryWrite = c.FailWrites;
        FileCalls.FailAllocate = c.FailAllocate;
        unsigned long cause = 12345;
        SetPlatformError(0);
        EXPECT_EQ(0, CopyFileContents(c.Source.c_str(), c.Destination.c_str(), &cause)) << c.What;
        EXPECT_EQ(c.Cause, cause) << c.What;
        EXPECT_EQ("old", ReadBytes(b_)) << c.What;
    }
}

TEST_F(FileCopyTest, EmptySourceEmptiesTheDestination)
{
    ASSERT_TRUE(WriteBytes(a_, ""));
    ASSERT_TRUE(WriteBytes(b_, "old bytes"));
    EXPECT_EQ(1, CopyFileContents(a_.c_str(), b_.c_str()));
    EXPECT_TRUE(std::filesystem::exists(b_));
    EXPECT_EQ("", ReadBytes(b_));
    EXPECT_EQ((std::vector<std::string>{"a.bin", "b.bin"}), Names());
}

}  // namespace
