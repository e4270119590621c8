// The About page's version line.
#include <gtest/gtest.h>

#include <string.h>

#include "ui/version_line.h"

// Runs FormatWithTexts into stack buffers and checks the order of the filled placeholders, a
// missing text, truncation and a lone percent sign.
TEST(VersionLine, PlaceholdersFilledInOrderAndBounded)
{
    const char *const parts[] = {VersionMajor, VersionMinor, BuildDate};
    char line[80];
    FormatWithTexts(line, sizeof line, "Version %s.%s (%s)", parts, 3);
    EXPECT_STREQ("Version 4.0 (Sep 18 2003)", line);

    FormatWithTexts(line, sizeof line, "%s-%s", parts, 1);
    EXPECT_STREQ("4-", line) << "a placeholder without a text becomes empty";

    char small[8];
    memset(small, 'x', sizeof small);
    // Of the 6 bytes, five take "Versi" and the sixth the terminator, so small[6] must keep its
    // filler.
    FormatWithTexts(small, 6, "Version %s.%s (%s)", parts, 3);
    EXPECT_STREQ("Versi", small) << "cut to the buffer";
    EXPECT_EQ('x', small[6]) << "nothing written past the size given";

    FormatWithTexts(line, sizeof line, "100%", parts, 3);
    EXPECT_STREQ("100%", line);
}
