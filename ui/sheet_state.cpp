// The configuration window's shared state, and centring the sheet and
// marking a change on behalf of the pages.
#include "ui/sheet_state.h"

#include <commctrl.h>

#include "ui/centering.h"

SheetStateRecord SheetState = InitialSheetState;

void CenterSheetOnce(HWND sheet)
{
    if (!SheetState.CenterPending)
        return;
    CenterWindow(sheet, nullptr, TRUE);
    SheetState.CenterPending = 0;
}

void MarkChanged(HWND page)
{
    SendMessageA(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    SheetState.PagesDirty = 1;
}
