// The Advanced page: the driver's rendering options, the transform and
// lighting pipeline, multisampling and the log options.
#pragma once
#include <windows.h>

struct AdvancedPageStateRecord {
    HWND LevelLabelWindow;     // the name of the log level
    int LastLogLevelPosition;  // the trackbar position last acted on
};
inline constexpr AdvancedPageStateRecord InitialAdvancedPageState = {nullptr, 0};
extern AdvancedPageStateRecord AdvancedPageState;

INT_PTR CALLBACK AdvancedPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The page's enable rules, on the page the sheet state records.
void UpdateAdvancedEnables();

// Reads the page's log level, check boxes and lists into Settings, as an
// apply saves them.
void ReadAdvancedPage();
