// The test programs' entry point: faults end the run instead of waiting on
// a dialog.
#include <windows.h>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // A fault must fail the test run, not wait on a dialog.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
