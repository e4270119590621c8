// The page templates, the word mark and the configuration notes, read back
// from the compiled image as the dialog manager reads them.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/resource.h"

// One control as stored in the image, with position and size in dialog units. Class and Text are
// already decoded, so a numeric class reads as its name and another ordinal as "#" and its number.
struct TemplateControl {
    int Id;
    std::string Class, Text;
    int X, Y, Width, Height;
    DWORD Style;
};

// One decoded page. Font and PointSize keep their empty values when the template carries no font,
// and Controls keeps the template's order.
struct PageTemplate {
    std::string Caption, Font;
    int PointSize = 0, Width = 0, Height = 0;
    std::vector<TemplateControl> Controls;
};

// A name or ordinal of an extended template: 0, 0xFFFF and an ordinal, or
// a string of wide characters.
static std::string ReadNameOrOrdinal(const WORD *&p)
{
    // The predefined window classes in the order of their ordinals, 0x80 for Button to 0x85 for
    // ComboBox. The index is the ordinal less 0x80, so the order must not change.
    static const char *const classes[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    if (*p == 0) {
        ++p;
        return "";
    }
    if (*p == 0xFFFF) {
        // Two words are used up, the marker and the ordinal. 0x82 becomes "Static", while an
        // ordinal outside the class range, such as 14, becomes "#14".
        WORD ordinal = p[1];
        p += 2;
        return ordinal >= 0x80 && ordinal <= 0x85 ? classes[ordinal - 0x80] : "#" + std::to_string(ordinal);
    }
    std::string text;
    while (*p)
        text.push_back((char)*p++);
    // Steps over the terminator. The caller's pointer is passed by reference and must end on the
    // next field, since nothing else tells where that begins.
    ++p;
    return text;
}

// Walks the extended dialog template by hand, because its names vary in length and no single
// struct fits it. A missing dialog is recorded as a failure and gives an empty page, which the
// caller's comparisons then reject too.
static PageTemplate ReadTemplate(int id)
{
    PageTemplate page;
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_DIALOG);
    if (!found) {
        ADD_FAILURE() << "no dialog " << id;
        return page;
    }
    const BYTE *base = static_cast<const BYTE *>(LockResource(LoadResource(nullptr, found)));
    const WORD *p = reinterpret_cast<const WORD *>(base);
    // Version 1 followed by 0xFFFF marks the extended form. An old-style template has its style in
    // these words, and the offsets below would not fit it.
    EXPECT_EQ(1, p[0]) << "an extended template";
    EXPECT_EQ(0xFFFF, p[1]);
    // Offsets count words. The help id is at 2 and the extended style at 4, both DWORDs, then come
    // the style at 6, the item count at 8 and x, y, width and height at 9 to 12. The names start
    // at word 13.
    DWORD style = *reinterpret_cast<const DWORD *>(p + 6);
    int count = p[8];
    page.Width = (short)p[11];
    page.Height = (short)p[12];
    p += 13;
    // The results of these two calls are dropped, but the calls are needed to move p on to the
    // caption.
    ReadNameOrOrdinal(p);  // menu
    ReadNameOrOrdinal(p);  // class
    page.Caption = ReadNameOrOrdinal(p);
    // The font fields exist only with this style bit. Point size, weight, and the italic and
    // character set bytes make three words before the face name. Reading them without the bit
    // would eat into the first item.
    if (style & DS_SETFONT) {
        page.PointSize = p[0];
        p += 3;
        page.Font = ReadNameOrOrdinal(p);
    }
    // Rounding works on the distance from the start of the template: an item that would begin at
    // byte 90 is read from 92, as (90 + 3) & ~3 is 92, and one at 92 stays there.
    for (int i = 0; i < count; ++i) {
        // Each item starts on a DWORD boundary.
        p = reinterpret_cast<const WORD *>(base + ((reinterpret_cast<const BYTE *>(p) - base + 3) & ~3));
        TemplateControl control;
        // An item begins with help id and extended style, two words each, so its style is at word
        // 4. Position and size take words 6 to 9 and the id words 10 and 11, which makes twelve in
        // all.
        control.Style = *reinterpret_cast<const DWORD *>(p + 4);
        control.X = (short)p[6];
        control.Y = (short)p[7];
        control.Width = (short)p[8];
        control.Height = (short)p[9];
        // The id is a full DWORD here. A label without one holds 0xFFFFFFFF, which becomes the -1
        // of the tables.
        control.Id = (int)*reinterpret_cast<const DWORD *>(p + 10);
        p += 12;
        control.Class = ReadNameOrOrdinal(p);
        control.Text = ReadNameOrOrdinal(p);
        // The last word of an item counts the bytes of creation data after it. They are skipped as
        // bytes, not words, or the next item would be sought too far on.
        WORD extra = *p++;
        p = reinterpret_cast<const WORD *>(reinterpret_cast<const BYTE *>(p) + extra);
        page.Controls.push_back(control);
    }
    return page;
}

// The controls each page is laid out with, in template order, written out
// by hand from the pages' layout rather than read from resources/pages.rc:
// id (-1 for a label or frame without one), window class, text, position
// and size in dialog units, and the style bits that make the control what
// it is (StyleMask: the bits compared; the others may vary).
struct Expected {
    int Id;
    const char *Class, *Text;
    int X, Y, Width, Height;
    // Every bit of Style must also be in StyleMask, as the control's style is masked before the
    // comparison. A bit in the mask alone has to be clear in the control.
    DWORD Style, StyleMask;
};

static const DWORD ComboList = CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL;
// CBS_SORT is in the mask but not in ComboList, so a sorting list fails: it would not keep entries
// in the order they are added. The low two bits are the combo box type, compared as a whole.
static const DWORD ComboMask = ComboList | CBS_SORT | 3;
static const DWORD Logo = SS_BITMAP | SS_CENTERIMAGE | SS_SUNKEN | WS_BORDER;
// Button types are numbers in the low four bits, not single flags: 0 is a push button, 3 an
// automatic check box, 7 a group box. Without the full mask a push button's 0 would match
// anything.
static const DWORD ButtonType = 0xF;

// Rows are matched by position, so a control moved within the template fails even if nothing else
// about it changed. Texts are compared exactly, trailing blanks included. The height of a combo
// box takes in its dropped list.
static const Expected MainControls[] = {
    {IDC_LOGO, "Static", "SMALL_LOGO", 61, 3, 150, 18, Logo, Logo | SS_TYPEMASK},
    {-1, "Button", "Set Rendering Options ", 5, 25, 262, 58, BS_GROUPBOX, ButtonType},
    {IDC_DRIVER_LIST, "ComboBox", "", 10, 36, 251, 49, ComboList, ComboMask},
    {IDC_HARDWARE, "Button", "Hardware    (Direct3D Hardware Acceleration)", 15, 51, 242, 12, BS_AUTORADIOBUTTON,
     ButtonType},
    {IDC_SOFTWARE, "Button", "Software", 15, 64, 43, 12, BS_AUTORADIOBUTTON, ButtonType},
    {IDC_SOFTWARE_LIST, "ComboBox", "", 63, 63, 198, 89, ComboList, ComboMask},
    {-1, "Button", "Select Display Device ", 5, 86, 262, 32, BS_GROUPBOX, ButtonType},
    {IDC_DISPLAY_LIST, "ComboBox", "", 10, 98, 251, 66, ComboList, ComboMask},
    {-1, "Static", "Configuration Notes", 11, 123, 66, 8, SS_LEFT, SS_TYPEMASK},
    {IDC_NOTES, "Edit", "", 5, 132, 262, 46, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER,
     ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER},
    {IDC_DEFAULTS, "Button", "Defaults", 211, 184, 50, 14, BS_PUSHBUTTON, ButtonType},
};

// TBS_HORZ is 0 and cannot be tested by itself, so the track bar's row has TBS_VERT in its mask
// and expects it clear.
static const Expected AdvancedControls[] = {
    {IDC_LOGO, "Static", "SMALL_LOGO", 61, 3, 150, 18, Logo, Logo | SS_TYPEMASK},
    {-1, "Button", "Rendering Options ", 5, 25, 262, 87, BS_GROUPBOX, ButtonType},
    {IDC_MULTITEXTURE, "Button", "Use Multitexture if available", 11, 38, 102, 10, BS_AUTOCHECKBOX, ButtonType},
    {IDC_ALWAYS_BLIT, "Button", "Always Blit (primary only)", 150, 38, 91, 10, BS_AUTOCHECKBOX, ButtonType},
    {IDC_SYNC_REFRESH, "Button", "Sync to Refresh", 11, 48, 105, 10, BS_AUTOCHECKBOX, ButtonType},
    {IDC_MIPMAPPING, "Button", "Enable Mipmapping", 150, 48, 78, 10, BS_AUTOCHECKBOX, ButtonType},
    {IDC_CAD_PRECISION, "Button", "Enable CAD Precision", 11, 58, 102, 10, BS_AUTOCHECKBOX, ButtonType},
    {IDC_MULTITHREADED, "Button", "Multithreaded Operation", 150, 58, 110, 10, BS_AUTOCHECKBOX, ButtonType},
    {IDC_APP_SETTINGS, "Button", "Use Application-specific Settings", 11, 68, 120, 10, BS_AUTOCHECKBOX, ButtonType},
    {IDC_TNL_LABEL, "Static", "Transform and Lighting Pipeline", 23, 82, 130, 10, SS_LEFT, SS_TYPEMASK},
    {IDC_MULTISAMPLE_LABEL, "Static", "Enable Multisampling", 162, 82, 91, 10, SS_LEFT, SS_TYPEMASK},
    {IDC_TNL_LIST, "ComboBox", "", 23, 92, 100, 50, ComboList, ComboMask},
    {IDC_MULTISAMPLE_LIST, "ComboBox", "", 162, 92, 80, 40, ComboList, ComboMask},
    {-1, "Button", "Log File Options", 5, 115, 262, 65, BS_GROUPBOX, ButtonType},
    {IDC_LOG_NONE, "Static", "None", 15, 125, 20, 8, SS_LEFT, SS_TYPEMASK},
    {IDC_LOG_MAX, "Static", "Max", 145, 125, 20, 8, SS_LEFT, SS_TYPEMASK},
    {IDC_LOG_LEVEL, "msctls_trackbar32", "", 18, 135, 145, 20, TBS_HORZ | TBS_AUTOTICKS, TBS_VERT | TBS_AUTOTICKS},
    {IDC_LOG_LEVEL_NAME, "Static", "Disabled", 35, 155, 113, 8, SS_CENTER, SS_TYPEMASK},
    {IDC_CRASH_PROOF, "Button", "Crash-proof Logging", 11, 165, 100, 10, BS_AUTOCHECKBOX, ButtonType},
    {IDC_VIEW_LOG, "Button", "View Log", 211, 135, 50, 14, BS_PUSHBUTTON, ButtonType},
    {IDC_DEFAULTS, "Button", "Defaults", 211, 184, 50, 14, BS_PUSHBUTTON, ButtonType},
};

// The version text is a format in the template. The opened page shows it filled in, as in "Version
// 4.0 (Sep 18 2003)".
static const Expected AboutControls[] = {
    {IDC_LOGO, "Static", "SMALL_LOGO", 61, 3, 150, 18, Logo, Logo | SS_TYPEMASK},
    {IDC_VERSION, "Static", "Version %s.%s (%s)", 15, 21, 240, 8, SS_CENTER, SS_TYPEMASK},
    {-1, "Static", "This product incorporates the Mesa 3D graphics library", 5, 41, 263, 8, SS_CENTER,
     SS_TYPEMASK},
};

static void ExpectTemplate(int id, const char *caption, const Expected *expected, size_t count)
{
    PageTemplate page = ReadTemplate(id);
    EXPECT_EQ(caption, page.Caption) << "dialog " << id;
    EXPECT_EQ(273, page.Width) << "dialog " << id;
    EXPECT_EQ(201, page.Height) << "dialog " << id;
    EXPECT_EQ("MS Sans Serif", page.Font) << "dialog " << id;
    EXPECT_EQ(8, page.PointSize) << "dialog " << id;
    // This has to stop the function, because the loop indexes page.Controls up to count. It ends
    // only this call, so the pages after it are still compared.
    ASSERT_EQ(count, page.Controls.size()) << "dialog " << id;
    for (size_t i = 0; i < count; ++i) {
        const Expected &want = expected[i];
        const TemplateControl &got = page.Controls[i];
        std::string where = "dialog " + std::to_string(id) + ", control " + std::to_string(i) + " \"" + want.Text + "\"";
        EXPECT_EQ(want.Id, got.Id) << where;
        // Window class names are not case sensitive, so "BUTTON" in a template is as good as
        // "Button".
        EXPECT_EQ(0, lstrcmpiA(want.Class, got.Class.c_str())) << where << ": class " << got.Class;
        EXPECT_EQ(want.Text, got.Text) << where;
        EXPECT_EQ(want.X, got.X) << where;
        EXPECT_EQ(want.Y, got.Y) << where;
        EXPECT_EQ(want.Width, got.Width) << where;
        EXPECT_EQ(want.Height, got.Height) << where;
        EXPECT_EQ(want.Style, got.Style & want.StyleMask) << where << ": style " << std::hex << got.Style;
    }
}

TEST(PageResources, TemplatesHoldEveryControlOfTheTables)
{
    ExpectTemplate(IDD_MAIN, "Main", MainControls, sizeof MainControls / sizeof MainControls[0]);
    ExpectTemplate(IDD_ADVANCED, "Advanced", AdvancedControls, sizeof AdvancedControls / sizeof AdvancedControls[0]);
    ExpectTemplate(IDD_ABOUT, "About", AboutControls, sizeof AboutControls / sizeof AboutControls[0]);
}

TEST(PageResources, WordMarkIs214By25In16Colours)
{
    HRSRC found = FindResourceA(nullptr, "SMALL_LOGO", RT_BITMAP);
    ASSERT_NE(nullptr, found);
    // A bitmap resource has no file header and starts directly with this structure. Four bits per
    // pixel give the 16 colours.
    const BITMAPINFOHEADER *header = static_cast<const BITMAPINFOHEADER *>(LockResource(LoadResource(nullptr, found)));
    EXPECT_EQ(214, header->biWidth);
    EXPECT_EQ(25, header->biHeight);
    EXPECT_EQ(4, header->biBitCount);
}

TEST(PageResources, NotesHaveTwoBlanksAfterTheFirstSentenceOfEachWarning)
{
    for (int id : {IDS_NO_DIRECT3D, IDS_FULLSCREEN_ONLY, IDS_SOFTWARE_RENDERING, IDS_LACKS_FEATURES}) {
        char text[1024] = "";
        // LoadStringA returns the number of characters copied and 0 for a string that does not
        // exist, so a missing note ends the test here.
        ASSERT_LT(0, LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text)) << id;
        std::string note = text;
        EXPECT_EQ(0u, note.find("WARNING: ")) << id;
        size_t end = note.find(". ");
        ASSERT_NE(std::string::npos, end) << id;
        // Both searches must stop at the same period. In "WARNING: A.  B. C" each gives 10, and
        // the search from 11 on finds no second pair of blanks. With one blank after A, the second
        // search would miss position 10.
        EXPECT_EQ(end, note.find(".  ")) << "the first sentence of " << id << " ends in two blanks";
        EXPECT_EQ(std::string::npos, note.find(".  ", end + 1)) << "and only the first, in " << id;
    }
    for (int id : {IDS_PRODUCT_DISABLED, IDS_CONFIGURED_DX7, IDS_CONFIGURED_DX8, IDS_CONFIGURED_DX9}) {
        char text[1024] = "";
        ASSERT_LT(0, LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text)) << id;
        EXPECT_EQ(0u, std::string(text).find("Vantrel Kestrune ")) << id;
        // These notes report a state rather than a warning, and must have no double blank
        // anywhere.
        EXPECT_EQ(std::string::npos, std::string(text).find("  ")) << id;
    }
    char text[256] = "";
    LoadStringA(GetModuleHandleA(nullptr), IDS_CONFIGURED_DX8, text, sizeof text);
    EXPECT_STREQ("Vantrel Kestrune is now configured for OpenGL API support. Requires DirectX 8 run-time components "
                 "installed.",
                 text);
}
