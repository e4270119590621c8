// The counting table of the platform's calls, on a thread of its own as a
// run's: every call counted and named, the call of a number failed once or
// from there on for its kind on its object, or the thread ended before it
// with what it left open closed; other threads' calls untouched.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/platform.h"
#include "support/counting_platform.h"
#include "support/program_test.h"

namespace {

// Runs body on a thread of its own under plan, as a run would; the
// thread's exit code.
DWORD RunCounted(const FaultPlan &plan, const std::function<void()> &body)
{
    struct Body {
        static DWORD WINAPI Run(void *context)
        {
            (*static_cast<const std::function<void()> *>(context))();
            return 0;
        }
    };
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, Body::Run, const_cast<std::function<void()> *>(&body),
                                 CREATE_SUSPENDED, &id);
    StartCounting(id, plan);
    ResumeThread(thread);
    WaitForSingleObject(thread, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return code;
}

class CountingPlatform : public ProgramTest {
protected:
    // Three writes to one file, then one to another: which of them
    // succeeded, in order.
    std::vector<bool> FourWrites(const FaultPlan &plan)
    {
        std::vector<bool> written;
        std::string a = *scratch() / "a.bin", b = *scratch() / "b.bin";
        RunCounted(plan, [&] {
            for (const std::string &path : {a, b}) {
                HANDLE file =
                    Platform.CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
                for (int i = 0; i < (path == a ? 3 : 1); ++i) {
                    DWORD put = 0;
                    written.push_back(Platform.WriteFile(file, "x", 1, &put, nullptr) && put == 1);
                }
                Platform.CloseHandle(file);
            }
        });
        StopCounting();
        return written;
    }
};

}  // namespace

TEST_F(CountingPlatform, CountsAndNamesEveryCallOfTheRunAlone)
{
    std::string path = *scratch() / "named.bin";
    RunCounted(FaultPlan(), [&] {
        HANDLE file = Platform.CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD put = 0;
        Platform.WriteFile(file, "x", 1, &put, nullptr);
        Platform.CloseHandle(file);
    });
    // This thread is not the run's: its call is not counted.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, Platform.GetFileAttributesA(path.c_str()));
    EXPECT_EQ((std::vector<std::string>{"CreateFileA " + path, "WriteFile " + path, "CloseHandle " + path}),
              CallsSoFar());
    StopCounting();
}

// The calls are CreateFileA a, WriteFile a three times, CloseHandle a,
// CreateFileA b, WriteFile b, CloseHandle b: the third call is a's second
// write.
TEST_F(CountingPlatform, FailsACallOnceOrItsKindFromThereOn)
{
    EXPECT_EQ((std::vector<bool>{true, true, true, true}), FourWrites(FaultPlan()));
    EXPECT_EQ((std::vector<bool>{true, false, true, true}), FourWrites({FAULT_FAIL, 3}));
    EXPECT_EQ((std::vector<bool>{true, false, false, true}), FourWrites({FAULT_FAIL_FROM, 3}))
        << "every later write of that file fails, and no other";
}

TEST_F(CountingPlatform, EndsTheRunBeforeTheCallAndClosesWhatItLeftOpen)
{
    std::string path = *scratch() / "held.bin";
    DWORD code = RunCounted({FAULT_KILL, 2}, [&] {
        Platform.CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        Platform.DeleteFileA(path.c_str());
    });
    EXPECT_EQ((DWORD)KilledExitCode, code);
    EXPECT_TRUE(CountedRunKilled());
    EXPECT_EQ(1, StopCounting()) << "the file the run left open";
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str())) << "the delete was never made";
    EXPECT_TRUE(DeleteFileA(path.c_str())) << "the file is closed again";
}
