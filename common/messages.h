// Message boxes. ShowMessage, FatalError and ReportSystemError stay silent
// while RunFlags.QuietMessages is set; the few boxes that must appear even
// in silent runs call ShowMessageBox directly.
#pragma once
#include <windows.h>

extern const char MessageCaption[];  // "Kestrune Configuration"
extern const char FatalCaption[];    // "Fatal Error!"

// Every box of the program goes through this pointer. It is MessageBoxA;
// tests wrap it to see the exact style flags of each box.
typedef int(WINAPI *MessageBoxFunction)(HWND, LPCSTR, LPCSTR, UINT);
extern MessageBoxFunction ShowMessageBox;

enum { MessageTextSize = 1024 };

// Writes message, a blank line and hint into text (MessageTextSize bytes);
// a text too long for the buffer is cut at its end.
void ComposeMessage(char *text, const char *message, const char *hint);

void ShowMessage(HWND owner, const char *message, const char *hint, const char *caption, UINT style);
// "Unable to save settings", for a save that failed; shown even in silent
// runs, where it is the only word a script's user gets of it.
void ReportSettingsNotSaved();
[[noreturn]] void FatalError(const char *message);
void ReportSystemError();
