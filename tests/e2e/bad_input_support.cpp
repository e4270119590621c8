// The record of each bad-input case's outcome for docs/bad-input.md, and
// the checks every such case makes.
#include "e2e/bad_input_support.h"

#include <stdio.h>
#include <stdlib.h>

// A table cell: no line breaks, and no bar that would end the cell.
static std::string Cell(const std::string &text)
{
    std::string cell;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r')
            continue;
        // Two adjacent newlines are taken as one pair, so "a\n\nb" becomes "a // b"; a third
        // newline would add its own " / ".
        if (c == '\n' && i + 1 < text.size() && text[i + 1] == '\n') {
            cell += " // ";  // a blank line
            ++i;
        } else if (c == '\n') {
            cell += " / ";
        }
        else if (c == '|')
            cell += "\\|";
        else
            cell += c;
    }
    // A text that is empty, or held only carriage returns, still fills its column.
    return cell.empty() ? "-" : cell;
}

std::string DescribeBoxes(const std::vector<ScreenBox> &boxes)
{
    if (boxes.empty())
        return "none";
    std::string text;
    // The separator is chosen before the append, so the first box gets none. Line breaks and bars
    // stay in; RecordCase passes the result through Cell.
    for (const ScreenBox &box : boxes)
        text += (text.empty() ? "" : "; ") + ("\"" + box.Caption + "\": " + box.Text);
    return text;
}

std::string DescribeExit(const ChildRun &run)
{
    if (!run.Started)
        return "not started";
    if (run.TimedOut)
        return "killed: hung";
    char text[32];
    // Exit code 3 gives "3", while 0xC0000005 gives "0xC0000005".
    snprintf(text, sizeof text, run.ExitCode <= 255 ? "%lu" : "0x%08lX", run.ExitCode);
    return text;
}

void RecordCase(const std::string &section, const std::string &name, const ChildRun &run,
                const std::string &stored, const std::string &files)
{
    const char *report = getenv("KST_BAD_INPUT_REPORT");
    if (report == nullptr || report[0] == '\0')
        return;
    // Appending keeps the rows of earlier cases, and binary mode keeps "\n" from becoming "\r\n".
    FILE *file = fopen(report, "ab");
    if (file == nullptr)
        return;
    // The section stands before the tab, outside the table row, and is written without Cell, so it
    // must hold no tab or line break.
    fprintf(file, "%s\t| %s | %s | %s | %s | %s |\n", section.c_str(), Cell(name).c_str(),
            DescribeExit(run).c_str(), Cell(DescribeBoxes(run.Boxes)).c_str(), Cell(stored).c_str(),
            Cell(files).c_str());
    fclose(file);
}

std::vector<std::string> TempFilesIn(const std::string &directory)
{
    std::vector<std::string> temps;
    for (const std::string &name : ListDir(directory)) {
        // The prefix alone does not count: "~kst1" is listed, "~kst" is not.
        if (name.size() > 4 && name.compare(0, 4, "~kst") == 0)
            temps.push_back(name);
    }
    return temps;
}

std::string WindowsDirectory()
{
    char path[MAX_PATH];
    GetWindowsDirectoryA(path, sizeof path);
    return std::string(path) + "\\";
}

std::string SystemDirectory()
{
    // Built by hand because GetSystemDirectory would give "system32" on Windows 2000/XP.
    return WindowsDirectory() + "system\\";
}

std::string ProductDirectory()
{
    return WindowsDirectory() + "kestrune\\";
}

::testing::AssertionResult EndedNormally(const ChildRun &run)
{
    if (!run.Started)
        return ::testing::AssertionFailure() << "the program did not start";
    if (run.TimedOut)
        return ::testing::AssertionFailure() << "the program hung and was killed";
    // The code is unsigned, so an exception status such as 0xC0000005 compares as large, not
    // negative.
    if (run.ExitCode > 1)
        return ::testing::AssertionFailure() << "the program crashed: exit code " << DescribeExit(run);
    return ::testing::AssertionSuccess();
}

