// The labels of the three pages measured as the pages draw them, in a
// process of its own: Wine reads the screen's DPI once, when a process
// starts, so each DPI the test tries needs a process started after it.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "probe/probe.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "support/sheet_driver.h"
#include "support/sheet_setup.h"
#include "ui/log_level.h"
#include "ui/page_table.h"

// The controls that show a label, by what they draw beside it.
enum LabelKind { NoLabel, StaticLabel, BoxLabel, FrameLabel, ButtonLabel };

static LabelKind KindOf(HWND control)
{
    char name[32] = "";
    GetClassNameA(control, name, sizeof name);
    LONG style = GetWindowLongA(control, GWL_STYLE);
    if (lstrcmpiA(name, "Static") == 0) {
        switch (style & SS_TYPEMASK) {
        case SS_LEFT:
        case SS_CENTER:
        case SS_RIGHT:
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP:
            return StaticLabel;
        }
        return NoLabel;  // a bitmap, an icon or a frame
    }
    if (lstrcmpiA(name, "Button") != 0)
        return NoLabel;
    switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return BoxLabel;
    case BS_GROUPBOX:
        return FrameLabel;
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        return ButtonLabel;
    }
    return NoLabel;
}

static const char *KindName(LabelKind kind)
{
    switch (kind) {
    case StaticLabel:
        return "static";
    case BoxLabel:
        return "check box or radio button";
    case FrameLabel:
        return "group box";
    case ButtonLabel:
        return "push button";
    default:
        return "";
    }
}

// The pixels across that a control draws beside its text, with dc holding
// the control's font.
static int RoomBeside(LabelKind kind, HDC dc)
{
    switch (kind) {
    case BoxLabel: {
        // The box, of a menu check mark's size; a gap of half a digit's
        // width; a pixel on either side of the text for the focus rectangle
        // drawn around it.
        int digit = 0;
        GetCharWidth32A(dc, '0', '0', &digit);
        return GetSystemMetrics(SM_CXMENUCHECK) + digit / 2 + 2;
    }
    case FrameLabel:
        // The frame's label starts 7 pixels in; as much again on the right
        // shows the frame's line after it.
        return 2 * 7;
    case ButtonLabel:
        // The raised edge and the focus rectangle inside it, on either side.
        return 2 * (GetSystemMetrics(SM_CXEDGE) + 1);
    default:
        return 0;
    }
}

// The text as the control shows it: "&x" is an underlined x and "&&" one
// "&", but in a static that shows ampersands as they are.
static std::string Shown(const char *text, bool prefixes)
{
    std::string shown;
    for (const char *c = text; *c; ++c) {
        if (prefixes && *c == '&' && c[1])
            ++c;
        shown.push_back(*c);
    }
    return shown;
}

// One line per label: the page, the control's id, its kind, the width its
// text needs with what the control draws beside it, the client width, the
// text's height, the client height and the text.
static void ReportLabel(FILE *report, int page, HWND control, LabelKind kind, const std::string &text)
{
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(control, WM_GETFONT, 0, 0));
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &extent);
    int needed = extent.cx + RoomBeside(kind, dc);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    // A frame's label sits on its top line, whatever its height; a push
    // button's text inside its edges.
    int neededHeight = kind == FrameLabel    ? 0
                       : kind == ButtonLabel ? extent.cy + 2 * GetSystemMetrics(SM_CYEDGE)
                                             : extent.cy;
    RECT client;
    GetClientRect(control, &client);
    fprintf(report, "label\t%d\t%d\t%s\t%d\t%ld\t%d\t%ld\t%s\n", page, (int)(short)GetDlgCtrlID(control),
            KindName(kind), needed, client.right, neededHeight, client.bottom, text.c_str());
}

static void ReportPage(FILE *report, int index, HWND page)
{
    HDC dc = GetDC(page);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(page, WM_GETFONT, 0, 0));
    char face[LF_FACESIZE] = "";
    GetTextFaceA(dc, sizeof face, face);
    fprintf(report, "page\t%d\t%d\t%s\n", index, GetDeviceCaps(dc, LOGPIXELSY), face);
    SelectObject(dc, old);
    ReleaseDC(page, dc);

    for (HWND control = GetWindow(page, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        LabelKind kind = KindOf(control);
        if (kind == NoLabel)
            continue;
        if (GetDlgCtrlID(control) == IDC_LOG_LEVEL_NAME) {
            // The level's name changes with the trackbar: each must fit.
            for (const char *name : LogLevelNames)
                ReportLabel(report, index, control, kind, name);
            continue;
        }
        char text[256] = "";
        GetWindowTextA(control, text, sizeof text);
        bool prefixes = kind != StaticLabel || !(GetWindowLongA(control, GWL_STYLE) & SS_NOPREFIX);
        ReportLabel(report, index, control, kind, Shown(text, prefixes));
    }
}

// The configuration window as it opens for the DirectX 9 variant; each page
// in turn is shown and its labels go into the file argv[0].
KST_PROBE(MeasurePageLabels)
{
    if (argc < 1)
        return 2;
    FILE *report = fopen(argv[0], "wb");
    if (!report)
        return 2;
    PrepareSheetOwner();
    Settings.FirstTime = 0;
    ListDirect3DDevices(DRIVER_DX9);
    int pages = 0;
    SheetDriver::Run([&](SheetDriver &sheet) {
        for (; pages < SheetPageCount; ++pages) {
            sheet.ShowPage(pages);
            ReportPage(report, pages, sheet.Page());
        }
    });
    fclose(report);
    return pages == SheetPageCount ? 0 : 1;
}
