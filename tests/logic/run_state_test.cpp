// AppendBackslash, which ends every directory of the run's paths.
#include <gtest/gtest.h>

#include <string.h>

#include "common/run_state.h"
#include "common/text_utils.h"
#include "support/code_page_932.h"

// In code page 932 a folder can end in 表, whose second byte is 0x5C:
// it still needs its backslash.
TEST(AppendBackslash, EndsDirectoriesWithOneBackslash)
{
    struct Case {
        const char *Before;
        const char *After;
    } cases[] = {
        {"C:\\Kestrune", "C:\\Kestrune\\"},
        {"C:\\Kestrune\\", "C:\\Kestrune\\"},
        {"C:\\Kestrune " KST_HYOU, "C:\\Kestrune " KST_HYOU "\\"},
        {"C:\\Kestrune " KST_HYOU "\\", "C:\\Kestrune " KST_HYOU "\\"},
        {"", ""},
    };
    for (const Case &c : cases) {
        char path[PathSize];
        CopyText(path, sizeof path, c.Before);
        EXPECT_EQ(1, AppendBackslash(path, sizeof path, IsCodePage932LeadByte));
        EXPECT_STREQ(c.After, path) << "from \"" << c.Before << "\"";
    }
    AppendBackslash(nullptr);  // ignored
}

TEST(AppendBackslash, LeavesAFullBufferAlone)
{
    char path[PathSize];
    // These characters and the terminator fill the buffer, so a backslash has no place to go.
    std::string full(PathSize - 1, 'x');
    CopyText(path, sizeof path, full.c_str());
    EXPECT_EQ(0, AppendBackslash(path));
    EXPECT_EQ(full, path);
    // One character fewer leaves exactly the byte that the backslash needs.
    std::string roomForOne(PathSize - 2, 'x');
    CopyText(path, sizeof path, roomForOne.c_str());
    EXPECT_EQ(1, AppendBackslash(path));
    EXPECT_EQ(roomForOne + "\\", path);
}
