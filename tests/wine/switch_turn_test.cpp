// The turn that runs take to switch and save, against Wine's named
// mutexes: the name each family sees, a turn held by someone else (given
// back, kept past the bound, left by a thread that ended without giving it
// back), a name taken by another kind of object, and on Windows XP who may
// do what with the mutex, and a mutex that another user's run made.
#include <windows.h>
#include <sddl.h>

#include <string>

#include "activation/switch_turn.h"
#include "common/messages.h"
#include "common/os_kind.h"
#include "common/platform.h"
#include "support/box_catcher.h"
#include "support/program_test.h"

namespace {

const char GlobalName[] = "Global\\VantrelKestruneSwitchTurn";
const char PlainName[] = "VantrelKestruneSwitchTurn";

// Another thread of this process that takes the mutex by its name and
// keeps it until told to let go; it then gives it back, or ends without
// giving it back, as a run that is killed does. Mutexes belong to threads,
// so another thread is as much "someone else" as another process.
class OtherHolder {
public:
    explicit OtherHolder(const char *name) : name_(name)
    {
        holding_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        letGo_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, Hold, this, 0, nullptr);
        HANDLE either[] = {holding_, thread_};
        WaitForMultipleObjects(2, either, FALSE, INFINITE);
    }
    ~OtherHolder()
    {
        LetGo(true);
        CloseHandle(thread_);
        CloseHandle(holding_);
        CloseHandle(letGo_);
    }
    bool Holding() const { return WaitForSingleObject(holding_, 0) == WAIT_OBJECT_0; }
    // Ends the thread, giving the mutex back first when giveBack is set.
    void LetGo(bool giveBack)
    {
        giveBack_ = giveBack;
        SetEvent(letGo_);
        WaitForSingleObject(thread_, INFINITE);
    }

private:
    static DWORD WINAPI Hold(void *context)
    {
        OtherHolder *self = static_cast<OtherHolder *>(context);
        HANDLE mutex = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, self->name_);
        if (mutex == nullptr || WaitForSingleObject(mutex, INFINITE) != WAIT_OBJECT_0)
            return 1;
        SetEvent(self->holding_);
        WaitForSingleObject(self->letGo_, INFINITE);
        if (self->giveBack_)
            ReleaseMutex(mutex);
        CloseHandle(mutex);
        return 0;
    }

    const char *name_;
    HANDLE holding_, letGo_, thread_;
    bool giveBack_ = true;
};

// What a wait of this thread on the named mutex gets at once; the mutex is
// given back when it was had.
DWORD WaitNow(const char *name)
{
    HANDLE mutex = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name);
    if (mutex == nullptr)
        return WAIT_FAILED;
    DWORD result = WaitForSingleObject(mutex, 0);
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)
        ReleaseMutex(mutex);
    CloseHandle(mutex);
    return result;
}

// What a wait of another thread on the named mutex gets at once: the owner
// itself could take it again.
DWORD WaitNowElsewhere(const char *name)
{
    struct Wait {
        const char *Name;
        DWORD Result;
        static DWORD WINAPI Run(void *context)
        {
            Wait *wait = static_cast<Wait *>(context);
            wait->Result = WaitNow(wait->Name);
            return 0;
        }
    } wait = {name, WAIT_FAILED};
    HANDLE thread = CreateThread(nullptr, 0, Wait::Run, &wait, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return wait.Result;
}

class SwitchTurnTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        DetectOsKind();
    }

    // The turn is had, seen as held by everyone else, and free once given
    // back; giving it back twice does nothing more.
    void ExpectTakenAndGivenBack(const char *name)
    {
        ASSERT_EQ(1, TakeSwitchTurn());
        // Kept open here, so that the mutex outlives the program's handle.
        HANDLE keep = OpenMutexA(SYNCHRONIZE, FALSE, name);
        ASSERT_NE(nullptr, keep) << name;
        EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitNowElsewhere(name)) << name << " while the turn is held";
        EndSwitchTurn();
        EXPECT_EQ(nullptr, SwitchTurn.Mutex);
        EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitNowElsewhere(name)) << name << " once the turn is given back";
        EndSwitchTurn();
        CloseHandle(keep);
    }
};

KST_VERSION_FIXTURE(SwitchTurnOnWin98, SwitchTurnTest, "win98");

// Windows 9x names hold no backslash; the one namespace is every run's.
TEST_F(SwitchTurnOnWin98, TheMutexHasAPlainName)
{
    EXPECT_STREQ(PlainName, SwitchTurnName());
    ExpectTakenAndGivenBack(PlainName);
}

// Windows 2000/XP: the global namespace, which runs in other sessions share.
TEST_F(SwitchTurnTest, TheMutexIsInTheGlobalNamespace)
{
    ExpectEmulatedWindows("winxp");
    EXPECT_STREQ(GlobalName, SwitchTurnName());
    ExpectTakenAndGivenBack(GlobalName);
}

// A wait for the turn as long as the bound would make the test wait a
// minute: 100 ms stand for it.
static DWORD WINAPI WaitOneTenthOfASecond(HANDLE handle, DWORD)
{
    return Win32Platform.WaitForSingleObject(handle, 100);
}

// A turn kept past the bound is not had: the run gives up, and leaves the
// holder's turn alone.
TEST_F(SwitchTurnTest, ATurnKeptPastTheBoundIsNotHad)
{
    Platform.WaitForSingleObject = WaitOneTenthOfASecond;
    HANDLE keep = CreateMutexA(nullptr, FALSE, GlobalName);
    ASSERT_NE(nullptr, keep);
    {
        OtherHolder other(GlobalName);
        ASSERT_TRUE(other.Holding());
        EXPECT_EQ(0, TakeSwitchTurn());
        EXPECT_EQ(0, SwitchTurn.Held);
        EndSwitchTurn();
        EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitNow(GlobalName)) << "still the other's";
    }
    CloseHandle(keep);
}

// A holder that ended without giving the turn back (a run killed in its
// switch) leaves it abandoned: the next run takes it over at once, and
// gives it back as its own.
TEST_F(SwitchTurnTest, AnAbandonedTurnIsTakenOver)
{
    HANDLE keep = CreateMutexA(nullptr, FALSE, GlobalName);
    ASSERT_NE(nullptr, keep);
    {
        OtherHolder other(GlobalName);
        ASSERT_TRUE(other.Holding());
        other.LetGo(false);
        EXPECT_EQ(1, TakeSwitchTurn());
        EndSwitchTurn();
    }
    EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitNowElsewhere(GlobalName)) << "given back, no longer abandoned";
    CloseHandle(keep);
}

// The name held by an object of another kind: no turn to be had, and the
// run gives up as one that waited in vain.
TEST_F(SwitchTurnTest, ANameTakenByAnotherObjectGivesNoTurn)
{
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, GlobalName);
    ASSERT_NE(nullptr, event);
    EXPECT_EQ(0, TakeSwitchTurn());
    EXPECT_EQ(nullptr, SwitchTurn.Mutex);
    EndSwitchTurn();
    CloseHandle(event);
}

// A box waits for a person, and other runs must not wait for that person
// too: while the turn is held, the boxes of ShowMessage are kept, as many
// as a start can make, and come in their order once the turn is given
// back; later boxes come at once.
TEST_F(SwitchTurnTest, BoxesWaitForTheTurnToBeGivenBack)
{
    BoxCatcher catcher;
    ASSERT_EQ(1, TakeSwitchTurn());
    const char *const texts[] = {"first", "second", "third", "fourth", "fifth"};
    for (const char *text : texts)
        ShowMessage(nullptr, text, "the hint", MessageCaption, MB_TASKMODAL | MB_ICONERROR);
    EXPECT_TRUE(catcher.Calls().empty()) << catcher.Calls()[0].Text << ": shown while the turn is held";
    EndSwitchTurn();
    std::vector<BoxCall> calls = catcher.Calls();
    ASSERT_EQ((size_t)HeldMessageLimit, calls.size()) << "the boxes kept, and no more than were kept";
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(std::string(texts[i]) + "\n\nthe hint", calls[i].Text);
        EXPECT_EQ(MessageCaption, calls[i].Caption);
        EXPECT_EQ((UINT)(MB_TASKMODAL | MB_ICONERROR), calls[i].Style);
        EXPECT_EQ(nullptr, calls[i].Owner);
    }
    ShowMessage(nullptr, "later", "", MessageCaption, MB_TASKMODAL | MB_ICONINFORMATION);
    EXPECT_EQ(calls.size() + 1, catcher.Calls().size()) << "a box after the turn comes at once";
}

// Who may do what with the mutex: the system and the administrators
// everything, every other logged-on user only wait for it and give it
// back. Nobody else is named, and nobody else may change its security or
// owner.
TEST_F(SwitchTurnTest, OtherUsersMayOnlyWaitAndGiveBack)
{
    ASSERT_EQ(1, TakeSwitchTurn());
    BYTE buffer[1024];
    DWORD needed = 0;
    ASSERT_TRUE(GetKernelObjectSecurity(SwitchTurn.Mutex, DACL_SECURITY_INFORMATION, buffer, sizeof buffer, &needed))
        << GetLastError();
    EndSwitchTurn();
    BOOL present = FALSE, defaulted = FALSE;
    ACL *dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(buffer, &present, &dacl, &defaulted));
    ASSERT_TRUE(present && dacl != nullptr) << "a DACL of its own, not none (everyone everything)";

    const struct {
        WELL_KNOWN_SID_TYPE Sid;
        const char *Who;
        bool Everything;
    } expected[] = {
        {WinLocalSystemSid, "SYSTEM", true},
        {WinBuiltinAdministratorsSid, "Administrators", true},
        {WinAuthenticatedUserSid, "Authenticated Users", false},
    };
    ASSERT_EQ(3u, dacl->AceCount);
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE *ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void **>(&ace)));
        ASSERT_EQ(ACCESS_ALLOWED_ACE_TYPE, ace->Header.AceType) << "ACE " << i;
        BYTE sid[SECURITY_MAX_SID_SIZE];
        DWORD size = sizeof sid;
        ASSERT_TRUE(CreateWellKnownSid(expected[i].Sid, nullptr, sid, &size));
        EXPECT_TRUE(EqualSid(sid, &ace->SidStart)) << "ACE " << i << " should name " << expected[i].Who;
        // Generic rights may be stored as given or mapped to the mutex's own.
        ACCESS_MASK mask = ace->Mask;
        if (expected[i].Everything)
            EXPECT_TRUE(mask == GENERIC_ALL || mask == MUTEX_ALL_ACCESS) << expected[i].Who << std::hex << mask;
        else
            EXPECT_EQ((ACCESS_MASK)(SYNCHRONIZE | MUTEX_MODIFY_STATE), mask) << expected[i].Who;
    }
}

// A mutex that a run of another user made (here the system's, owned by it)
// grants this user only waiting and giving back, less than CreateMutexA
// asks for: the turn is still had.
TEST_F(SwitchTurnTest, AMutexMadeByAnotherUserIsStillWaitedFor)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA("O:SYD:(A;;0x00100001;;;WD)", SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
    HANDLE others = CreateMutexA(&attributes, FALSE, GlobalName);
    LocalFree(descriptor);
    ASSERT_NE(nullptr, others);
    HANDLE full = CreateMutexA(nullptr, FALSE, GlobalName);
    ASSERT_EQ(nullptr, full) << "the platform should refuse full access";
    ASSERT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());

    ExpectTakenAndGivenBack(GlobalName);
    CloseHandle(others);
}

}  // namespace
