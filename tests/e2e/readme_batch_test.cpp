// The batch lines of the release's README.TXT, as a user copies them into
// a batch file, run by Wine's cmd: those for 2000/XP on XP, those for
// 95/98/Me on 98, with Kestrune.exe copied into the driver's folder as
// README.TXT says. A "-dx9" that works leaves ERRORLEVEL 0 and its variant
// in place; one that fails (its variant file missing) leaves 1, and the
// ERRORLEVEL test after the line says so; a line that is written wrong
// switches nothing.
#include "e2e/e2e_support.h"

#include <string.h>

#include <sstream>

#include "readme_text.h"
#include "support/file_bytes.h"

namespace {

bool StartsTheProgram(const std::string &line);

// README.TXT's indented lines that a prompt or a batch file takes: those
// that start the program, test ERRORLEVEL or list a folder.
std::vector<std::string> ReadmeBatchLines()
{
    std::vector<std::string> lines;
    std::istringstream text(ReadmeText);
    std::string line;
    while (std::getline(text, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, 2, "  ") != 0)
            continue;
        std::string command = line.substr(2);
        if (StartsTheProgram(command) || command.compare(0, 14, "IF ERRORLEVEL ") == 0 ||
            command.compare(0, 4, "DIR ") == 0)
            lines.push_back(command);
    }
    return lines;
}

// A line that starts the program: START, or the program's quoted path
// (an indented line of prose may open with a quoted text too).
bool StartsTheProgram(const std::string &line)
{
    return line.compare(0, 6, "START ") == 0 || (line[0] == '"' && line.find(".exe\" ") != std::string::npos);
}

// A line that starts the program, and the ERRORLEVEL test after it.
struct Example {
    std::string Start, Test;
    bool For9x() const { return Start.find('~') != std::string::npos; }
};

std::vector<Example> ReadmeExamples()
{
    std::vector<Example> examples;
    std::vector<std::string> lines = ReadmeBatchLines();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!StartsTheProgram(lines[i]))
            continue;
        bool tested = i + 1 < lines.size() && lines[i + 1].compare(0, 14, "IF ERRORLEVEL ") == 0;
        EXPECT_TRUE(tested) << "README.TXT: no ERRORLEVEL test after: " << lines[i];
        if (tested)
            examples.push_back({lines[i], lines[i + 1]});
    }
    return examples;
}

std::string Replaced(std::string text, const std::string &from, const std::string &to)
{
    size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

std::string SystemCmd()
{
    char directory[MAX_PATH];
    GetSystemDirectoryA(directory, sizeof directory);
    return std::string(directory) + "\\cmd.exe";
}

const char KestruneDefaults[] = "Software\\Wine\\AppDefaults\\Kestrune.exe";
const char CmdDefaults[] = "Software\\Wine\\AppDefaults\\cmd.exe";

}  // namespace

// What a batch file left: ERRORLEVEL right after its first line, and what
// its lines printed.
struct BatchResult {
    ChildRun Run;
    std::string ErrorLevel;
    std::string Output;
};

class ReadmeBatch : public EndToEndTest {
protected:
    void TearDown() override
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, CmdDefaults);
        RegDeleteKeyA(HKEY_CURRENT_USER, CmdDefaults);
        EndToEndTest::TearDown();
    }

    // A machine that a first "-dx7" left (the variant the lines must not
    // replace when they fail), with Kestrune.exe in the driver's folder.
    void PrepareMachine(const std::string &version)
    {
        SaveAFirstRun(version, "-dx7");
        ASSERT_TRUE(CopyFileA(BuiltKestrune().c_str(), (std::string(InstallDirectory) + "Kestrune.exe").c_str(),
                              FALSE));
        ASSERT_EQ(FileContent("opengl32.dx7"), ActiveDll(version));
    }

    // The lines as a batch file, run by Wine's cmd with Kestrune.exe seeing
    // version. After the first line, one of the test's own notes
    // ERRORLEVEL; the batch's output goes to a file.
    BatchResult RunBatch(const std::string &version, const std::vector<std::string> &lines)
    {
        std::string batch = "@ECHO OFF\r\n" + lines[0] + "\r\n>\"" + scratch_ / "level.txt" + "\" ECHO %ERRORLEVEL%\r\n";
        for (size_t i = 1; i < lines.size(); ++i)
            batch += lines[i] + "\r\n";
        EXPECT_TRUE(WriteBytes(scratch_ / "lines.bat", batch));
        EXPECT_TRUE(WriteBytes(scratch_ / "run.bat", "@ECHO OFF\r\nCALL \"" + scratch_ / "lines.bat" + "\" >\"" +
                                                         scratch_ / "output.txt" + "\"\r\n"));
        DeleteFileA((scratch_ / "level.txt").c_str());
        DeleteFileA((scratch_ / "output.txt").c_str());
        WriteString(HKEY_CURRENT_USER, KestruneDefaults, "Version", version);
        KestruneRun run;
        run.Version = version;
        run.Program = SystemCmd();
        run.CommandLine = "cmd.exe /c \"" + scratch_ / "run.bat" + "\"";
        run.Directory = scratch_.Path();
        run.TimeoutMs = 30000;
        BatchResult result;
        result.Run = Run(run);
        EXPECT_FALSE(result.Run.TimedOut) << "a box of Kestrune.exe waits for OK, or a line never ended: "
                                          << lines[0];
        result.ErrorLevel = ReadBytes(scratch_ / "level.txt");
        while (!result.ErrorLevel.empty() && (result.ErrorLevel.back() == '\n' || result.ErrorLevel.back() == '\r' ||
                                              result.ErrorLevel.back() == ' '))
            result.ErrorLevel.pop_back();
        result.Output = ReadBytes(scratch_ / "output.txt");
        return result;
    }

    // The example run as written: once with its variant file missing, which
    // fails and leaves the DLL in place as it was (the choice is saved all
    // the same, as for a DLL in use), once with it there, which switches.
    void ExpectFailsThenWorks(const std::string &version, const Example &example)
    {
        SCOPED_TRACE(example.Start);
        std::string variant = std::string(InstallDirectory) + "opengl32.dx9";
        ASSERT_TRUE(DeleteFileA(variant.c_str()));
        BatchResult failing = RunBatch(version, {example.Start, example.Test});
        EXPECT_EQ("1", failing.ErrorLevel) << "without opengl32.dx9";
        EXPECT_NE(std::string::npos, failing.Output.find("The switch failed")) << failing.Output;
        EXPECT_EQ(FileContent("opengl32.dx7"), ActiveDll(version)) << "nothing switched";

        ASSERT_TRUE(WriteBytes(variant, FileContent("opengl32.dx9")));
        BatchResult working = RunBatch(version, {example.Start, example.Test});
        EXPECT_EQ("0", working.ErrorLevel);
        EXPECT_EQ(std::string::npos, working.Output.find("The switch failed")) << working.Output;
        EXPECT_EQ(3u, AsDword(Setting("CurrentDriver")));
        EXPECT_EQ(FileContent("opengl32.dx9"), ActiveDll(version));
    }

    // A line that must fail as written: ERRORLEVEL not 0, its test says
    // so, and nothing is switched or saved.
    void ExpectSwitchesNothing(const std::string &version, const std::string &line, const std::string &test)
    {
        SCOPED_TRACE(line);
        BatchResult wrong = RunBatch(version, {line, test});
        EXPECT_NE("0", wrong.ErrorLevel);
        EXPECT_NE("", wrong.ErrorLevel);
        EXPECT_NE(std::string::npos, wrong.Output.find("The switch failed")) << wrong.Output;
        EXPECT_EQ(1u, AsDword(Setting("CurrentDriver")));
        EXPECT_EQ(FileContent("opengl32.dx7"), ActiveDll(version));
    }

    ScratchDir scratch_;
};

TEST_F(ReadmeBatch, TheLinesFor2000AndXPWorkAsWrittenOnXP)
{
    std::vector<Example> examples = ReadmeExamples();
    int tried = 0;
    for (const Example &example : examples) {
        if (example.For9x())
            continue;
        TearDown();
        SetUp();
        PrepareMachine("winxp");
        ExpectFailsThenWorks("winxp", example);
        ++tried;
    }
    EXPECT_EQ(2, tried) << "README.TXT gives the line with START and the one without";
}

// START takes its first quoted text for the window's title: the START
// line of README.TXT without its empty title finds no program to start.
TEST_F(ReadmeBatch, AStartLineWithoutItsEmptyTitleSwitchesNothingOnXP)
{
    PrepareMachine("winxp");
    int tried = 0;
    for (const Example &example : ReadmeExamples()) {
        if (example.For9x() || example.Start.compare(0, 9, "START \"\" ") != 0)
            continue;
        ExpectSwitchesNothing("winxp", Replaced(example.Start, "START \"\" ", "START "), example.Test);
        ++tried;
    }
    EXPECT_EQ(1, tried) << "README.TXT gives one START line for 2000/XP";
}

// The 9x line with the short names that README.TXT's DIR lines show (DIR
// /X under Wine's cmd, as on 2000/XP), whatever they are here; with
// README.TXT's usual names, which are not those of this machine, it
// switches nothing.
TEST_F(ReadmeBatch, TheLineFor9xWorksWithTheShortNamesThatDirShowsOnWindows98)
{
    PrepareMachine("win98");
    std::vector<std::string> dirLines;
    for (const std::string &line : ReadmeBatchLines()) {
        if (line.compare(0, 4, "DIR ") == 0)
            dirLines.push_back(line);
    }
    ASSERT_EQ(2u, dirLines.size()) << "README.TXT lists C:\\ and then Program Files";

    // Each DIR line in turn, the short names found so far put in; what it
    // shows left of a long name is that name's short one.
    const struct {
        const char *Usual, *Long;
    } folders[] = {{"PROGRA~1", "Program Files"}, {"VANTRE~1", "Vantrel Kestrune"}};
    std::vector<std::string> shortNames;
    for (size_t i = 0; i < 2; ++i) {
        std::string line = dirLines[i];
        for (size_t k = 0; k < shortNames.size(); ++k)
            line = Replaced(line, folders[k].Usual, shortNames[k]);
        BatchResult listed = RunBatch("win98", {Replaced(line, "DIR ", "DIR /X ")});
        std::istringstream output(listed.Output);
        std::string entry, found;
        std::string ending = std::string(" ") + folders[i].Long;
        while (std::getline(output, entry)) {
            if (!entry.empty() && entry.back() == '\r')
                entry.pop_back();
            if (entry.size() > ending.size() && entry.compare(entry.size() - ending.size(), ending.size(), ending) == 0) {
                std::istringstream words(entry.substr(0, entry.size() - ending.size()));
                std::string word;
                while (words >> word)
                    found = word;
            }
        }
        ASSERT_FALSE(found.empty() || found == "<DIR>") << line << " shows no short name for " << folders[i].Long
                                                        << ":\n" << listed.Output;
        shortNames.push_back(found);
    }

    std::vector<Example> examples = ReadmeExamples();
    int tried = 0;
    for (const Example &example : examples) {
        if (!example.For9x())
            continue;
        ++tried;
        if (shortNames[0] != folders[0].Usual || shortNames[1] != folders[1].Usual)
            ExpectSwitchesNothing("win98", example.Start, example.Test);
        Example here = example;
        for (size_t k = 0; k < 2; ++k)
            here.Start = Replaced(here.Start, folders[k].Usual, shortNames[k]);
        ExpectFailsThenWorks("win98", here);
    }
    EXPECT_EQ(1, tried) << "README.TXT gives one line for 95/98/Me";
}
