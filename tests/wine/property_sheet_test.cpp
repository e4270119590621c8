// The configuration window as a whole: how it opens, the page protocol,
// and what OK, Apply and Cancel leave behind.
#include "resources/resource.h"
#include "support/sheet_test.h"
#include "ui/pages.h"

class SheetOnWin98 : public SheetTest {};

TEST_F(SheetOnWin98, OpensOnAboutWithTheVersionLine)
{
    ListDirect3DDevices(DRIVER_DX9);
    std::string version;
    int current = -1;
    int result = RunSheet([&](SheetDriver &sheet) {
        version = sheet.Text(IDC_VERSION);
        current = CurrentPageIndex;
        sheet.Press(PSBTN_CANCEL);
    });
    EXPECT_EQ(1, result);
    EXPECT_EQ(2, current);
    EXPECT_EQ("Version 4.0 (Sep 18 2003)", version);
}
