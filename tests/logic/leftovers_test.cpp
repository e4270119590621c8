// The clean-up of what a killed switch left beside "opengl32.dll": what is
// removed, and the old DLL put back when the DLL itself is missing. Portable: it runs natively and under Wine,
// where the directory is listed with FindFirstFileA, which also matches
// 8.3 aliases.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "activation/leftovers.h"
#include "support/file_bytes.h"
#include "support/program_state.h"
#include "support/temp_folder.h"

namespace {

typedef std::map<std::string, std::string> Files;  // name and content
typedef std::vector<std::string> Names;

class LeftoversTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }

    // Puts files in a fresh folder, cleans it as a switch does (a missing
    // DLL put back first, when putBack is set), and returns what is left.
    Files CleanUp(const Files &before, bool putBack)
    {
        TempFolder folder("kst-leftovers-");
        for (const auto &file : before)
            EXPECT_TRUE(WriteBytes(folder / file.first.c_str(), file.second)) << file.first;
        std::string destination = folder / "opengl32.dll";
        if (putBack)
            PutBackMovedAsideDll(folder.Path().c_str(), destination.c_str());
        RemoveLeftovers(folder.Path().c_str(), destination.c_str());
        Files after;
        for (const std::string &name : folder.Names())
            after[name] = ReadBytes(folder / name.c_str());
        return after;
    }
};

// What stays of each directory. ".tmp" files of earlier versions were the
// new file and the moved-aside old one alike: they go only once a DLL is in
// place, as moved-aside ones do. Without the put-back (disabling on
// Windows 2000/XP) a moved-aside DLL stays where it is.
TEST_F(LeftoversTest, LeftoversGoAndAMissingDllComesBack)
{
    const Files lookalikes = {
        {"~kst12345.new", "a"}, {"~kstABCD.new.bak", "b"}, {"x~kst1234.new", "c"},
        {"~kstGHIJ.new", "d"},  {"~kst1234.dll", "e"},     {"kst12345.new", "f"},
    };
    Files withDll = lookalikes;
    withDll["opengl32.dll"] = "the DLL";
    Files leftovers = withDll;
    leftovers.insert({{"~kst1A2B.new", "half a new DLL"},
                      {"~KSTabcd.NEW", "another"},
                      {"~kst0000.old", "an old DLL"},
                      {"~kst9ABC.tmp", "of an earlier version"}});
    struct Case {
        const char *What;
        Files Before, After;
        bool PutBack = true;
    } cases[] = {
        {"look-alikes beside the DLL", withDll, withDll},
        {"look-alikes without a DLL", lookalikes, lookalikes},
        {"every kind of ours beside the DLL", leftovers, withDll},
        {"the DLL moved aside by a killed Windows 9x replace",
         {{"~kst5678.old", "the old DLL"}, {"~kst1A2B.new", "half a new DLL"}, {"~kst9ABC.tmp", "earlier"}},
         {{"opengl32.dll", "the old DLL"}}},
        {"no DLL and nothing moved aside: an earlier file may be the only copy",
         {{"~kst1A2B.new", "half a new DLL"}, {"~kst9ABC.tmp", "earlier"}},
         {{"~kst9ABC.tmp", "earlier"}}},
        {"two DLLs moved aside (two runs killed alike): one comes back, the other goes",
         {{"~kst0001.old", "old"}, {"~kst0002.old", "old"}},
         {{"opengl32.dll", "old"}}},
        {"the DLL moved aside, not put back",
         {{"~kst5678.old", "the old DLL"}, {"~kst1A2B.new", "half a new DLL"}},
         {{"~kst5678.old", "the old DLL"}},
         false},
        {"nothing at all", {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.After, CleanUp(c.Before, c.PutBack)) << c.What;
}

}  // namespace
