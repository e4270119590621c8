// What the test programs use where Windows 2000 lacks a function of XP
// (xp_imports.c): the same results as the system's own, which Wine has,
// and the import slots reaching the system's own where it is there.
#include <gtest/gtest.h>

#include <io.h>
#include <fcntl.h>

#include <string>

#include "support/program_test.h"
#include "xp_imports.h"

static int handlerCalls;
static LONG WINAPI CountingHandler(EXCEPTION_POINTERS *exception)
{
    if (exception->ExceptionRecord->ExceptionCode != 0xE0004B53)
        return EXCEPTION_CONTINUE_SEARCH;
    ++handlerCalls;
    return EXCEPTION_CONTINUE_EXECUTION;
}

TEST(XpImports, AVectoredHandlerAddedThroughTheSlotHearsAnException)
{
    handlerCalls = 0;
    PVOID handle = AddVectoredExceptionHandler(1, CountingHandler);
    ASSERT_NE(nullptr, handle) << "the slot should reach the system's own where there is one";
    RaiseException(0xE0004B53, 0, 0, nullptr);
    EXPECT_EQ(1, handlerCalls);
    EXPECT_NE(0u, RemoveVectoredExceptionHandler(handle));
}

TEST(XpImports, WellKnownSidsByHandAreTheSystemsOwn)
{
    const struct {
        WELL_KNOWN_SID_TYPE Type;
        const char *Name;
    } cases[] = {
        {WinWorldSid, "everyone"},
        {WinInteractiveSid, "interactive"},
        {WinAuthenticatedUserSid, "authenticated users"},
        {WinLocalSystemSid, "SYSTEM"},
        {WinBuiltinAdministratorsSid, "administrators"},
        {WinBuiltinUsersSid, "users"},
    };
    for (const auto &c : cases) {
        BYTE system[SECURITY_MAX_SID_SIZE], byHand[SECURITY_MAX_SID_SIZE];
        DWORD systemSize = sizeof system, byHandSize = sizeof byHand;
        ASSERT_TRUE(CreateWellKnownSid(c.Type, nullptr, system, &systemSize)) << c.Name;
        ASSERT_TRUE(WellKnownSidByHand(c.Type, nullptr, byHand, &byHandSize)) << c.Name;
        EXPECT_TRUE(EqualSid(system, byHand)) << c.Name;
        EXPECT_EQ(systemSize, byHandSize) << c.Name;

        // Too small a buffer: the size it needs, as the system says.
        DWORD small = 4;
        SetLastError(0);
        EXPECT_FALSE(WellKnownSidByHand(c.Type, nullptr, byHand, &small)) << c.Name;
        EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError()) << c.Name;
        EXPECT_EQ(systemSize, small) << c.Name;
    }
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    SetLastError(0);
    EXPECT_FALSE(WellKnownSidByHand(WinAnonymousSid, nullptr, sid, &size)) << "a type it does not know";
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
}

TEST(XpImports, StatusByHandIsTheSystemsOwn)
{
    ScratchDir scratch;
    std::string path = scratch / "five-bytes.txt";
    ASSERT_TRUE(WriteBytes(path, "12345"));
    std::wstring widePath(path.begin(), path.end());

    struct _stat64 system, byHand;
    ASSERT_EQ(0, _wstat64(widePath.c_str(), &system));
    ASSERT_EQ(0, Wstat64ByHand(widePath.c_str(), &byHand));
    EXPECT_EQ(5, byHand.st_size);
    EXPECT_EQ(system.st_size, byHand.st_size);
    EXPECT_EQ(system.st_mode, byHand.st_mode);
    EXPECT_EQ(system.st_mtime, byHand.st_mtime);

    int descriptor = _open(path.c_str(), _O_RDONLY);
    ASSERT_NE(-1, descriptor);
    ASSERT_EQ(0, _fstat64(descriptor, &system));
    ASSERT_EQ(0, Fstat64ByHand(descriptor, &byHand));
    _close(descriptor);
    EXPECT_EQ(system.st_size, byHand.st_size);
    EXPECT_EQ(system.st_mode, byHand.st_mode);
    EXPECT_EQ(system.st_mtime, byHand.st_mtime);

    std::wstring missing = widePath + L".none";
    EXPECT_EQ(-1, Wstat64ByHand(missing.c_str(), &byHand));
    EXPECT_EQ(-1, Fstat64ByHand(-1, &byHand));
}
