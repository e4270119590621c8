/*
 * Shows one message box through ShowMessage and checks the text caught.
 */
#include "support/box_catcher.h"
#include "support/program_test.h"
#include "startup/messages.h"

TEST(Smoke, BoxSeen)
{
    BoxCatcher catcher;
    ShowMessage(nullptr, "Hello", "World", "Kestrune Configuration", MB_TASKMODAL | MB_ICONERROR);
    auto boxes = catcher.Boxes();
    // Fatal, because boxes[0] below needs an entry.
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Hello\n\nWorld", boxes[0].Text);
}
