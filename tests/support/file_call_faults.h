// The faults that the tests of comparing and copying put into the file
// calls under them, and what those calls saw: under Wine in the table of
// the platform's calls (common/platform.h), natively in the POSIX calls of
// the native file steps (tests/native/posix_calls.h). Either way the
// program's own code is what runs above them. Header only but for the two
// WatchFileCalls.
#pragma once
#include <stddef.h>

#include <set>
#include <vector>

struct FileCallFaults {
    // What the calls saw.
    std::vector<size_t> Reads;          // sizes asked for, in order
    std::set<const void *> OpenToRead;  // files opened for reading alone and not yet closed
    int Writes = 0;
    const void *Written = nullptr;  // the file last written
    // The faults, each once unless said otherwise; reads and writes count
    // from 0.
    int ShortReadAt = -1;   // this read comes back one byte short
    int FailWriteAt = -1;   // this write writes nothing
    int ShortWriteAt = -1;  // this write writes all but its last byte, and the disk is full from then on
    bool FailEveryWrite = false;  // every write fails, the disk full
    bool FailCloseAfterWrite = false;  // closing the file last written fails
    bool FailAllocate = false;         // no memory
};
extern FileCallFaults FileCalls;

// Puts the watching calls in place (FileCalls emptied) or takes them away.
void WatchFileCalls();
void StopWatchingFileCalls();
