// The helper-driver client: the open sequence and the requests as a fake
// device in this process sees them (with the strings behind the
// addresses), and its fatal ends in a process of their own against the
// stand-in helper driver that the test prefix runs.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "activation/helper_client.h"
#include "common/os_kind.h"
#include "common/platform.h"
#include "common/run_state.h"
#include "support/helper_standin.h"
#include "support/process.h"
#include "support/program_test.h"

namespace {

// Two made-up values that differ, so a recorded request shows which of the two names the client
// ended up with. No real device stands behind them; they work because HelperDevice points at the
// fake functions, which hand them out and record them but never use them as handles.
HANDLE const KernelDevice = reinterpret_cast<HANDLE>(0x1001);
HANDLE const VxdDevice = reinterpret_cast<HANDLE>(0x1002);

struct Open {
    std::string Name;
    DWORD Access, Share, Disposition, Flags;
};

struct Request {
    HANDLE Device;
    DWORD Code, InputSize, OutputSize;
    bool HasAddress;
    std::string Text;  // the string behind the address, when there is one
};

// A helper device in this process: which names exist, how it answers, and
// what it was asked.
struct FakeHelper {
    bool KernelExists = true;
    bool VxdExists = true;
    // Any test that replaces this must keep it off 0: the client ends its process on version 0,
    // and here that process is the test run itself.
    DWORD Version = 3;
    // Codes that FakeDeviceIoControl answers with FALSE. A refused request is still recorded, so
    // it shows up in Codes().
    std::set<DWORD> Refused;
    std::vector<Open> Opens;
    std::vector<Request> Requests;
    std::vector<HANDLE> Closed;

    std::vector<DWORD> Codes() const
    {
        std::vector<DWORD> codes;
        for (const Request &r : Requests)
            codes.push_back(r.Code);
        return codes;
    }
};
// The one state shared by the fake functions and the tests. The functions have fixed Windows
// signatures with no room for a context pointer, so they reach it as a global; InstallFake
// replaces it before a test starts.
FakeHelper Fake;

HANDLE WINAPI FakeCreateFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition,
                             DWORD flags, HANDLE)
{
    // Recorded before the name is looked at, so a failed try counts too: with KernelExists false,
    // a fallback to the second name leaves two entries.
    Fake.Opens.push_back({name, access, share, disposition, flags});
    if (strcmp(name, "\\\\.\\OVHELP") == 0 && Fake.KernelExists)
        return KernelDevice;
    if (strcmp(name, "\\\\.\\OVHELP.VXD") == 0 && Fake.VxdExists)
        return VxdDevice;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

BOOL WINAPI FakeDeviceIoControl(HANDLE device, DWORD code, LPVOID input, DWORD inputSize, LPVOID output,
                                DWORD outputSize, LPDWORD returned, LPOVERLAPPED)
{
    const char *address = nullptr;
    // The input counts as an address when it is as large as a pointer. The tests expect 4 bytes,
    // so this match relies on a 32-bit build; with 8-byte pointers HasAddress would stay false.
    if (inputSize == sizeof address)
        memcpy(&address, input, sizeof address);
    // Other codes may carry a plain number of the same size, and following that as a pointer could
    // crash the test.
    bool takesText = code == HelperSetCurrentDir || code == HelperSetKavelPath;
    // The string is copied during the call, because the client's buffer need not outlive the
    // request. A null address becomes an empty text, since std::string must not be built from a
    // null pointer; HasAddress keeps the two cases apart.
    Fake.Requests.push_back(
        {device, code, inputSize, outputSize, address != nullptr, takesText && address ? address : ""});
    // The version is written even when the query is in Refused. Other requests leave the output
    // and the returned size untouched.
    if (code == HelperVersionQuery && outputSize == sizeof(DWORD)) {
        memcpy(output, &Fake.Version, sizeof(DWORD));
        *returned = sizeof(DWORD);
    }
    return Fake.Refused.count(code) == 0;
}

BOOL WINAPI FakeCloseHandle(HANDLE device)
{
    Fake.Closed.push_back(device);
    return TRUE;
}

class HelperClientTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The fake goes in before the test body can make a request; otherwise the client would
        // look for a real device.
        InstallFake();
        DetectOsKind();
        // A value inherited from the caller's environment would add a HelperSetKavelPath request
        // and break the expected code lists. An empty value after the equals sign makes _putenv
        // remove the variable.
        _putenv("KAVEL_PATH=");
    }

    void TearDown() override
    {
        _putenv("KAVEL_PATH=");
        ProgramTest::TearDown();
    }

    // A fresh fake and a client that has not opened anything yet, as in a
    // new process (the fake's handles need no closing).
    static void InstallFake()
    {
        Fake = FakeHelper();
        HelperClient = InitialHelperClient;
        Platform.CreateFileA = FakeCreateFile;
        Platform.DeviceIoControl = FakeDeviceIoControl;
        Platform.CloseHandle = FakeCloseHandle;
    }
};

std::string CurrentDirectory()
{
    char directory[MAX_PATH];
    GetCurrentDirectoryA(sizeof directory, directory);
    return directory;
}

TEST_F(HelperClientTest, TwoRequestsShareOneOpenSequence)
{
    // On an older Windows SetRedirection returns 1 without opening the device, so the checks below
    // would fail for a reason that has nothing to do with the sequence.
    ASSERT_TRUE(OsKind.IsNT5OrLater);
    EXPECT_EQ(1, SetRedirection(1));
    EXPECT_EQ(1, SetRedirection(0));

    ASSERT_EQ(1u, Fake.Opens.size()) << "the device is opened once";
    EXPECT_EQ("\\\\.\\OVHELP", Fake.Opens[0].Name);
    EXPECT_EQ((DWORD)(GENERIC_READ | GENERIC_WRITE), Fake.Opens[0].Access);
    EXPECT_EQ(0u, Fake.Opens[0].Share);
    EXPECT_EQ((DWORD)OPEN_EXISTING, Fake.Opens[0].Disposition);
    EXPECT_EQ((DWORD)FILE_ATTRIBUTE_NORMAL, Fake.Opens[0].Flags);

    // The first call gives the first four codes, the second adds HelperRedirectOff alone: version,
    // directory and start belong to the opening and are not repeated.
    std::vector<DWORD> expected = {HelperVersionQuery, HelperSetCurrentDir, HelperStart, HelperRedirectOn,
                                   HelperRedirectOff};
    EXPECT_EQ(expected, Fake.Codes());
    for (const Request &r : Fake.Requests) {
        EXPECT_EQ(KernelDevice, r.Device) << std::hex << r.Code;
        EXPECT_EQ(4u, r.InputSize) << std::hex << r.Code;
        EXPECT_EQ(4u, r.OutputSize) << std::hex << r.Code;
        EXPECT_EQ(r.Code == HelperSetCurrentDir, r.HasAddress) << std::hex << r.Code;
    }
    // Index 1 is the place of HelperSetCurrentDir in the list above.
    EXPECT_EQ(CurrentDirectory(), Fake.Requests[1].Text);
    EXPECT_TRUE(Fake.Closed.empty()) << "the device stays open";
}

// The end of a run closes the device it opened, once; a run that opened
// none closes nothing.
TEST_F(HelperClientTest, TheEndOfARunClosesTheOpenedDeviceOnce)
{
    CloseHelper();
    EXPECT_TRUE(Fake.Closed.empty()) << "nothing was opened";

    SetRedirection(1);
    CloseHelper();
    // The repeated call must not close the handle again, so Closed still holds one entry and the
    // client's handle is back at INVALID_HANDLE_VALUE.
    CloseHelper();
    EXPECT_EQ(std::vector<HANDLE>{KernelDevice}, Fake.Closed);
    EXPECT_EQ(INVALID_HANDLE_VALUE, HelperClient.DeviceHandle);
}

TEST_F(HelperClientTest, KavelPathIsPassedOnlyWhenSet)
{
    struct Case {
        const char *Setting;  // for _putenv
        bool Sent;
        const char *Text;
    } cases[] = {
        {"KAVEL_PATH=", false, ""},
        {"KAVEL_PATH=D:\\kavel data\\", true, "D:\\kavel data\\"},
    };
    for (const Case &c : cases) {
        // The path is sent during the open sequence, so each case needs a client that has not
        // opened the device yet.
        InstallFake();
        _putenv(c.Setting);
        RequestRedirection(1);
        std::vector<DWORD> expected = {HelperVersionQuery, HelperSetCurrentDir};
        if (c.Sent)
            expected.push_back(HelperSetKavelPath);
        // The path goes between the directory and the start request, which makes five codes when
        // it is set and puts it at index 2.
        expected.insert(expected.end(), {HelperStart, HelperRedirectOn});
        EXPECT_EQ(expected, Fake.Codes()) << c.Setting;
        if (c.Sent) {
            EXPECT_TRUE(Fake.Requests[2].HasAddress);
            EXPECT_EQ(c.Text, Fake.Requests[2].Text);
        }
    }
}

TEST_F(HelperClientTest, FallsBackToTheVxdName)
{
    Fake.KernelExists = false;
    RequestRedirection(1);
    // The first entry is the failed try of the plain name, the second the fallback checked below.
    ASSERT_EQ(2u, Fake.Opens.size());
    const Open &vxd = Fake.Opens[1];
    EXPECT_EQ("\\\\.\\OVHELP.VXD", vxd.Name);
    // No access rights, CREATE_NEW and delete-on-close are the usual way to open a VxD on Windows
    // 9x, unlike the read and write access to an existing device that the first name gets.
    EXPECT_EQ(0u, vxd.Access);
    EXPECT_EQ(0u, vxd.Share);
    EXPECT_EQ((DWORD)CREATE_NEW, vxd.Disposition);
    EXPECT_EQ((DWORD)FILE_FLAG_DELETE_ON_CLOSE, vxd.Flags);
    ASSERT_EQ(4u, Fake.Requests.size());
    for (const Request &r : Fake.Requests)
        EXPECT_EQ(VxdDevice, r.Device) << std::hex << r.Code;
}

// Failures of the start request and of the redirection itself are not
// reported, and the client carries on.
TEST_F(HelperClientTest, IgnoredRequestsMayFail)
{
    Fake.Refused = {HelperStart, HelperRedirectOn};
    RequestRedirection(1);
    // The second request adds one code and no new version query, so the refused start did not make
    // the client open the device again.
    RequestRedirection(0);
    std::vector<DWORD> expected = {HelperVersionQuery, HelperSetCurrentDir, HelperStart, HelperRedirectOn,
                                   HelperRedirectOff};
    EXPECT_EQ(expected, Fake.Codes());
}

TEST_F(HelperClientTest, OnlyNT5AndLaterReachTheHelper)
{
    for (uint32_t platform : {1u, 2u}) {
        // The client itself needs no reset here, because neither pass gets as far as opening the
        // device.
        Fake = FakeHelper();
        // Replaces what DetectOsKind found in SetUp, so the test does not depend on the Windows it
        // runs on.
        ClassifyOs(platform, 4);  // Windows 95 and NT 4
        EXPECT_EQ(1, SetRedirection(1));
        EXPECT_TRUE(Fake.Opens.empty()) << "platform " << platform;
    }
}

// A current directory too long for the helper's 256 bytes goes as null.
TEST_F(HelperClientTest, LongCurrentDirectoryIsPassedAsNull)
{
    std::string directory = scratch()->Path();
    // Builds nested directories of at most 100 characters per name, since one very long name would
    // be refused. From a scratch path of 40 characters the length goes 141, 242, 259; without the
    // last backslash that is 258, above the helper's 256 and still within the MAX_PATH buffer of
    // CurrentDirectory.
    while (directory.size() < 258) {
        directory += std::string(std::min<size_t>(100, 258 - directory.size()), 'c') + "\\";
        CreateDirectoryA(directory.c_str(), nullptr);
    }
    std::string previous = CurrentDirectory();
    if (!SetCurrentDirectoryA(directory.c_str()) || CurrentDirectory().size() < 256)
        GTEST_SKIP() << "Wine does not make a current directory of " << directory.size() << " characters";
    RequestRedirection(1);
    // Put back before the checks, as a failing ASSERT_LE leaves the test at once and later tests
    // would run in the long directory.
    SetCurrentDirectoryA(previous.c_str());
    ASSERT_LE(2u, Fake.Requests.size());
    EXPECT_EQ(HelperSetCurrentDir, Fake.Requests[1].Code);
    EXPECT_FALSE(Fake.Requests[1].HasAddress);
}

// On Windows 9x the client opens the helper but sends neither the start
// nor the redirection requests, and a missing helper is not fatal there.
class HelperClientOnWin98 : public HelperClientTest {
protected:
    void SetUp() override
    {
        HelperClientTest::SetUp();
        ExpectEmulatedWindows("win98");
    }
};

TEST_F(HelperClientOnWin98, SendsNoRedirection)
{
    RequestRedirection(1);
    EXPECT_EQ((std::vector<DWORD>{HelperVersionQuery, HelperSetCurrentDir}), Fake.Codes());

    // The client above already holds an open device and would not try the names again.
    InstallFake();
    Fake.KernelExists = Fake.VxdExists = false;
    RequestRedirection(1);
    // Both names were tried and nothing was sent. That the test gets here at all shows that the
    // client did not end the process.
    EXPECT_EQ(2u, Fake.Opens.size());
    EXPECT_TRUE(Fake.Requests.empty());
}

// The stand-in helper driver and the client in a process of its own
// (kst_probe SetRedirection), for the fatal ends and their exit code.
class HelperStandInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standIn_.Available()) << "the stand-in helper driver does not run in the test prefix";
    }

    void TearDown() override
    {
        // Child processes inherit this environment, so a path left behind would change the
        // requests of a later test.
        SetEnvironmentVariableA("KAVEL_PATH", nullptr);
    }

    HelperStandIn standIn_;
    ScratchDir scratch_;
};

TEST_F(HelperStandInTest, FatalEndsOfTheOpenSequence)
{
    struct Case {
        const char *What;
        StandInConfig Config;
        const char *KavelPath;
        const char *Quiet;
        const char *Message;
        std::vector<uint32_t> Codes;
    };
    // Each case starts from the defaults and changes one setting, so the fatal end can be put down
    // to that setting. The lambdas capture nothing, which lets them convert to the plain function
    // pointer.
    auto config = [](void (*change)(StandInConfig &)) {
        StandInConfig c = HelperStandIn::Defaults();
        change(c);
        return c;
    };
    // Shared by three cases: a bad version and a failed version query end with the same message as
    // a refused directory. The recorded codes tell them apart, as the first two stop before the
    // directory request.
    const char *currentPath = "Unable to set VxD current path!";
    Case cases[] = {
        {"version 0", config([](StandInConfig &c) { c.Version = 0; }), nullptr, "0", currentPath,
         {STANDIN_OPEN, 0x232000}},
        {"a failed version query", config([](StandInConfig &c) { c.FailVersionQuery = 1; }), nullptr, "0",
         currentPath, {STANDIN_OPEN, 0x232000}},
        {"a refused current directory", config([](StandInConfig &c) { c.RefuseCurrentDir = 1; }), nullptr, "0",
         currentPath, {STANDIN_OPEN, 0x232000, 0x232094}},
        {"a refused KAVEL_PATH", config([](StandInConfig &c) { c.RefuseKavelPath = 1; }), "C:\\kavel", "0",
         "Unable to set VxD KAVEL path!", {STANDIN_OPEN, 0x232000, 0x232094, 0x2320C0}},
        {"no helper, silent run", config([](StandInConfig &c) { c.Links = 0; }), nullptr, "1",
         "Unable to connect to OVHELP.SYS or MRKHELP.SYS!", {}},
    };
    // Unlike the program's other fatal box, these are not task-modal.
    char style[16];
    // MB_OK is 0 and MB_ICONWARNING is 0x30, so the text is "0x30"; a task-modal box would give
    // 0x2030.
    wsprintfA(style, "0x%x", MB_OK | MB_ICONWARNING);
    for (const Case &c : cases) {
        ASSERT_TRUE(standIn_.Configure(c.Config)) << c.What;
        SetEnvironmentVariableA("KAVEL_PATH", c.KavelPath);
        std::string styles = scratch_ / "styles.txt";
        // The file is compared as a whole, so a line left by the previous case would spoil the
        // result or hide a missing one.
        DeleteFileA(styles.c_str());
        // The first argument turns redirection on, the second is the quiet flag. The last case
        // passes "1" and still expects a box: a silent run does not suppress this one.
        ChildRun run = RunProbe("SetRedirection", std::string("1 ") + c.Quiet + " \"" + styles + "\"");
        ASSERT_TRUE(run.Started) << c.What;
        EXPECT_FALSE(run.TimedOut) << c.What;
        EXPECT_EQ(1u, run.ExitCode) << c.What;
        ASSERT_EQ(1u, run.Boxes.size()) << c.What;
        EXPECT_EQ("Fatal Error!", run.Boxes[0].Caption) << c.What;
        EXPECT_EQ(c.Message, run.Boxes[0].Text) << c.What;
        EXPECT_EQ(std::string("Fatal Error!|") + c.Message + "|" + style + "\n", ReadBytes(styles)) << c.What;
        EXPECT_EQ(c.Codes, standIn_.Codes()) << c.What << ": " << DescribeCodes(standIn_.Codes());
        EXPECT_EQ(0u, standIn_.Report().Redirection) << c.What;
    }
}

TEST_F(HelperStandInTest, RedirectionThroughEitherName)
{
    struct Case {
        uint32_t Links;
        uint32_t Device;
        const char *KavelPath;
    } cases[] = {
        {STANDIN_LINK_OVHELP | STANDIN_LINK_OVHELP_VXD, STANDIN_DEVICE_OVHELP, nullptr},
        {STANDIN_LINK_OVHELP_VXD, STANDIN_DEVICE_OVHELP_VXD, "C:\\kavel"},
    };
    for (const Case &c : cases) {
        StandInConfig config = HelperStandIn::Defaults();
        config.Links = c.Links;
        ASSERT_TRUE(standIn_.Configure(config));
        // A null value removes the variable, so the first case sends no path.
        SetEnvironmentVariableA("KAVEL_PATH", c.KavelPath);
        ChildRun run = RunProbe("SetRedirection", "1 1");
        EXPECT_EQ(0u, run.ExitCode) << "links " << c.Links;
        EXPECT_TRUE(run.Boxes.empty()) << "links " << c.Links;

        StandInReport report = standIn_.Report();
        EXPECT_EQ(1u, report.Redirection) << "links " << c.Links;
        std::vector<uint32_t> expected = {STANDIN_OPEN, 0x232000, 0x232094};
        if (c.KavelPath)
            expected.push_back(0x2320C0);
        expected.insert(expected.end(), {0x2320AC, 0x2320E8});
        EXPECT_EQ(expected, standIn_.Codes()) << "links " << c.Links << ": " << DescribeCodes(standIn_.Codes());
        for (uint32_t i = 0; i < report.Count && i < StandInMaxEntries; ++i) {
            const StandInEntry &entry = report.Entries[i];
            EXPECT_EQ(c.Device, entry.Device) << std::hex << entry.Code;
            // An open carries no buffers, so the length checks do not apply to it.
            if (entry.Code == STANDIN_OPEN)
                continue;
            EXPECT_EQ(4u, entry.InputLength) << std::hex << entry.Code;
            EXPECT_EQ(4u, entry.OutputLength) << std::hex << entry.Code;
            bool address = entry.Code == 0x232094 || entry.Code == 0x2320C0;
            EXPECT_EQ(address ? 1u : 0u, entry.InputNonZero) << std::hex << entry.Code;
        }
    }
}

}  // namespace
