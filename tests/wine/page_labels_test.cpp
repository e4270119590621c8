// Every label of the three pages fits its control: measured in the real
// pages, in the font their templates name, at 96 and 120 DPI, on Windows 98
// and XP (tests/wine/page_labels_probe.cpp measures them).
#include <windows.h>
#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/file_bytes.h"
#include "support/process.h"
#include "support/program_test.h"
#include "support/registry.h"
#include "ui/page_table.h"

// The screen's DPI for the processes started while this lives. Wine takes
// it from the user's desktop settings, before the machine's, when a process
// starts; the test's own process keeps the DPI it started with.
class ScreenDpi {
public:
    explicit ScreenDpi(DWORD dpi) : was_(ReadValue(HKEY_CURRENT_USER, Key, Name))
    {
        WriteDword(HKEY_CURRENT_USER, Key, Name, dpi);
    }
    ~ScreenDpi()
    {
        if (was_.Exists)
            WriteValue(HKEY_CURRENT_USER, Key, Name, was_.Type, was_.Data.data(), (DWORD)was_.Data.size());
        else
            DeleteValue(HKEY_CURRENT_USER, Key, Name);
    }
    ScreenDpi(const ScreenDpi &) = delete;
    ScreenDpi &operator=(const ScreenDpi &) = delete;

private:
    static constexpr const char *Key = "Control Panel\\Desktop";
    static constexpr const char *Name = "LogPixels";
    RegValue was_;
};

struct PageFont {
    int Dpi = 0;
    std::string Face;
};

struct Label {
    int Page = 0, Id = 0;
    std::string Kind;
    int Needed = 0, Width = 0, NeededHeight = 0, Height = 0;
    std::string Text;
};

struct PageLabels {
    std::vector<PageFont> Pages;
    std::vector<Label> Labels;
};

// The probe's report: a "page" line for each page (index, DPI, face), then
// a "label" line for each of its labels, the fields apart by tabs.
static PageLabels ReadReport(const std::string &report)
{
    PageLabels seen;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t'))
            fields.push_back(field);
        if (fields.size() == 4 && fields[0] == "page") {
            seen.Pages.push_back({atoi(fields[2].c_str()), fields[3]});
        } else if (fields.size() == 9 && fields[0] == "label") {
            Label label;
            label.Page = atoi(fields[1].c_str());
            label.Id = atoi(fields[2].c_str());
            label.Kind = fields[3];
            label.Needed = atoi(fields[4].c_str());
            label.Width = atoi(fields[5].c_str());
            label.NeededHeight = atoi(fields[6].c_str());
            label.Height = atoi(fields[7].c_str());
            label.Text = fields[8];
            seen.Labels.push_back(label);
        } else {
            ADD_FAILURE() << "a line the probe does not write: " << line;
        }
    }
    return seen;
}

// Each page, and the labels it shows: on Main the two frames, the two
// rendering options, the notes' label and "Defaults"; on Advanced the two
// frames, the eight check boxes, the four statics, the four names the log
// level shows and the two push buttons; on About the two lines under the
// word mark.
struct PageOfLabels {
    int Index;
    const char *Name;
    size_t Labels;
};
static const PageOfLabels Pages[] = {
    {SettingsPageIndex, "Main", 6},
    {AdvancedPageIndex, "Advanced", 20},
    {AboutPageIndex, "About", 2},
};

TEST(PageLabels, FitTheirControlsAt96And120DpiOnWindows98AndXP)
{
    ASSERT_EQ((size_t)SheetPageCount, sizeof Pages / sizeof Pages[0]);
    for (DWORD dpi : {96, 120}) {
        for (const char *version : {"winxp", "win98"}) {
            std::string where = std::to_string(dpi) + " DPI on " + version;
            ScratchDir scratch;
            std::string report = scratch / "labels.txt";
            ChildRun run;
            {
                ScreenDpi screen(dpi);
                run = RunProbe("MeasurePageLabels", "\"" + report + "\"",
                               std::string(version) == "winxp" ? nullptr : version);
            }
            ASSERT_FALSE(run.TimedOut) << where;
            ASSERT_EQ(0u, run.ExitCode) << where << ": the sheet did not come up";
            PageLabels seen = ReadReport(ReadBytes(report));
            ASSERT_EQ((size_t)SheetPageCount, seen.Pages.size()) << where;

            for (const PageOfLabels &page : Pages) {
                std::string on = where + ", " + page.Name + " page";
                EXPECT_EQ((int)dpi, seen.Pages[page.Index].Dpi) << on;
                EXPECT_EQ("MS Sans Serif", seen.Pages[page.Index].Face) << on;
                size_t counted = 0;
                for (const Label &label : seen.Labels) {
                    if (label.Page != page.Index)
                        continue;
                    ++counted;
                    std::string what = on + ", " + label.Kind + " " + std::to_string(label.Id) + " \"" +
                                       label.Text + "\"";
                    EXPECT_LE(label.Needed, label.Width)
                        << what << " needs " << label.Needed << " pixels across, its control has " << label.Width;
                    EXPECT_LE(label.NeededHeight, label.Height) << what << " needs " << label.NeededHeight
                                                                << " pixels down, its control has " << label.Height;
                }
                EXPECT_EQ(page.Labels, counted) << on << ": the labels measured";
            }
        }
    }
}
