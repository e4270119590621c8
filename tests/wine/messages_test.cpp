// The shared message boxes, seen on the screen and through the seam.
#include <windows.h>

#include <string>

#include "common/messages.h"
#include "common/run_state.h"
#include "support/box_catcher.h"
#include "support/process.h"
#include "support/program_test.h"

using Messages = ProgramTest;

TEST_F(Messages, ShowMessageJoinsMessageAndHintWithABlankLine)
{
    // Two views of the same boxes are checked: Calls() holds the owner and style that were asked
    // for, Boxes() the caption and text that were shown.
    BoxCatcher boxes;
    ShowMessage(nullptr, "Cannot load DDRAW.DLL", "Please install DirectX 7.0 or later", "Kestrune Configuration",
                MB_TASKMODAL | MB_ICONERROR);
    // An empty hint does not drop the separator, so the text still ends in the two line feeds.
    ShowMessage(nullptr, "No hint", "", "Kestrune Configuration", MB_TASKMODAL | MB_ICONERROR);
    ASSERT_EQ(2u, boxes.Calls().size());
    EXPECT_EQ(UINT(MB_TASKMODAL | MB_ICONERROR), boxes.Calls()[0].Style);
    EXPECT_EQ(nullptr, boxes.Calls()[0].Owner);
    ASSERT_EQ(2u, boxes.Boxes().size());
    EXPECT_EQ("Kestrune Configuration", boxes.Boxes()[0].Caption);
    EXPECT_EQ("Cannot load DDRAW.DLL\n\nPlease install DirectX 7.0 or later", boxes.Boxes()[0].Text);
    EXPECT_EQ("No hint\n\n", boxes.Boxes()[1].Text);
}

TEST_F(Messages, QuietRunsShowNothing)
{
    RunFlags.QuietMessages = 1;
    BoxCatcher boxes;
    ShowMessage(nullptr, "Cannot load DDRAW.DLL", "Please install DirectX 7.0 or later", "Kestrune Configuration",
                MB_TASKMODAL | MB_ICONERROR);
    // An error has to be pending here. With none, ReportSystemError stays silent anyway, and the
    // test would prove nothing about the quiet flag.
    SetLastError(ERROR_MOD_NOT_FOUND);
    ReportSystemError();
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(Messages, AFailedSaveIsReportedEvenInAQuietRun)
{
    RunFlags.QuietMessages = 1;
    BoxCatcher boxes;
    ReportSettingsNotSaved();
    ASSERT_EQ(1u, boxes.Calls().size());
    EXPECT_EQ(nullptr, boxes.Calls()[0].Owner);
    EXPECT_EQ(UINT(MB_TASKMODAL | MB_ICONERROR), boxes.Calls()[0].Style);
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("Kestrune Configuration", boxes.Boxes()[0].Caption);
    EXPECT_EQ("Unable to save settings", boxes.Boxes()[0].Text);
}

TEST_F(Messages, ALongTextIsCutToTheBufferNotOverflowed)
{
    // The 16 bytes beyond MessageTextSize are a guard area. Everything is filled with '#', so a
    // write past the end changes a byte that can be checked.
    char text[MessageTextSize + 16];
    memset(text, '#', sizeof text);
    std::string hint(2000, 'h');
    ComposeMessage(text, "Message", hint.c_str());
    // The text fills the buffer but for its last byte, which holds the terminator. The first guard
    // byte is therefore at index MessageTextSize.
    EXPECT_EQ(MessageTextSize - 1, strlen(text));
    // Twelve bytes cover the 7 of "Message", the two line feeds and the first three of the hint:
    // the cut takes the tail and leaves the start whole.
    EXPECT_EQ(0, memcmp("Message\n\nhhh", text, 12));
    EXPECT_EQ('#', text[MessageTextSize]) << "nothing written past the buffer";
}

TEST_F(Messages, ReportSystemErrorShowsTheSystemsText)
{
    BoxCatcher boxes;
    // The failing lookup is also the set-up: it leaves ERROR_MOD_NOT_FOUND as the last error,
    // which ReportSystemError then reads. Another API call in between could replace it.
    ASSERT_EQ(nullptr, GetModuleHandleA("Kestrune.exe"));
    ReportSystemError();
    ASSERT_EQ(1u, boxes.Calls().size());
    EXPECT_EQ(UINT(MB_TASKMODAL | MB_ICONINFORMATION), boxes.Calls()[0].Style);
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("Kestrune Configuration", boxes.Boxes()[0].Caption);
    EXPECT_EQ("A system error occurred in the last operation:\n\nModule not found.\r\n", boxes.Boxes()[0].Text);
}

TEST_F(Messages, ReportSystemErrorWithoutAnErrorShowsNothing)
{
    BoxCatcher boxes;
    SetLastError(0);
    ReportSystemError();
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(Messages, AnErrorWithoutSystemTextIsShownByItsNumber)
{
    BoxCatcher boxes;
    // Bit 29 marks an error code as defined by an application, so the system has no message for it
    // and the number is shown in decimal and in hex.
    SetLastError(0x20001234);
    ReportSystemError();
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("A system error occurred in the last operation:\n\nSystem error 536875572 (0x20001234)",
              boxes.Boxes()[0].Text);
}

TEST_F(Messages, FatalErrorShowsItsBoxAndEndsWithExitCodeOne)
{
    std::string styles = scratch()->Path() + "styles.txt";
    // FatalError ends its process, so it runs in a child and is judged by the exit code, the boxes
    // and the file of styles.
    ChildRun run = RunProbe("FatalError", "0 " + styles);
    ASSERT_TRUE(run.Started);
    EXPECT_EQ(1u, run.ExitCode);
    ASSERT_EQ(1u, run.Boxes.size());
    EXPECT_EQ("Fatal Error!", run.Boxes[0].Caption);
    EXPECT_EQ("Windows NT not supported", run.Boxes[0].Text);
    char expected[64];
    // The style is 0x2000 | 0x30, so the line ends in "|0x2030".
    wsprintfA(expected, "Fatal Error!|Windows NT not supported|0x%x\n", MB_TASKMODAL | MB_ICONWARNING);
    EXPECT_EQ(expected, ReadBytes(styles));
}

TEST_F(Messages, FatalErrorInAQuietRunEndsWithoutABox)
{
    std::string styles = scratch()->Path() + "styles.txt";
    ChildRun run = RunProbe("FatalError", "1 " + styles);
    EXPECT_EQ(1u, run.ExitCode);
    EXPECT_TRUE(run.Boxes.empty());
    EXPECT_FALSE(PathExists(styles)) << "no box was even asked for";
}
