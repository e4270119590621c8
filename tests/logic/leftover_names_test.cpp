// The names of the files a switch makes beside "opengl32.dll": which names
// are the program's, and of which kind.
#include <gtest/gtest.h>

#include "activation/leftover_names.h"

// Names of the program's pattern and names that only resemble it: longer
// or shorter ones, other extensions, no hex digits, something in front.
TEST(LeftoverNames, OnlyTheProgramsOwnNamesAreTaken)
{
    struct Case {
        const char *Name;
        LeftoverKind Kind;
    } cases[] = {
        {"~kst1A2B.new", LEFTOVER_NEW},
        {"~KSTabcd.NEW", LEFTOVER_NEW},
        {"~kst0000.old", LEFTOVER_OLD},
        {"~kstFFFF.Old", LEFTOVER_OLD},
        {"~kst9ABC.tmp", LEFTOVER_EARLIER},
        {"~kst12345.new", LEFTOVER_NONE},
        {"~kst123.new", LEFTOVER_NONE},
        {"~kstABCD.new.bak", LEFTOVER_NONE},
        {"~kstABCD.ne", LEFTOVER_NONE},
        {"~kstABCD_new", LEFTOVER_NONE},
        {"~kstGHIJ.new", LEFTOVER_NONE},
        {"~kst 12A.new", LEFTOVER_NONE},
        {"x~kst1234.new", LEFTOVER_NONE},
        {"~ksx1234.new", LEFTOVER_NONE},
        {"~kst1234.dll", LEFTOVER_NONE},
        {"opengl32.dll", LEFTOVER_NONE},
        {"", LEFTOVER_NONE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.Kind, LeftoverKindOf(c.Name)) << c.Name;

    // The names the program makes are its own again, each of its kind.
    for (LeftoverKind kind : {LEFTOVER_NEW, LEFTOVER_OLD, LEFTOVER_EARLIER}) {
        for (unsigned number : {0x0u, 0x9F3Eu, 0xFFFFu, 0x12345u}) {
            char name[LeftoverNameLength + 1];
            ASSERT_EQ(1, FormatLeftoverName(name, sizeof name, kind, number));
            EXPECT_EQ(kind, LeftoverKindOf(name)) << name;
        }
    }
    char tooSmall[LeftoverNameLength];
    EXPECT_EQ(0, FormatLeftoverName(tooSmall, sizeof tooSmall, LEFTOVER_NEW, 1)) << "no room for the terminator";
}
