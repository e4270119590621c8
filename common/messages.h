// Message boxes. ShowMessage, FatalError and ReportSystemError stay silent
// while RunFlags.QuietMessages is set; the few boxes that must appear even
// in silent runs call the platform's MessageBoxA directly (through the
// table of common/platform.h).
#pragma once
#include <windows.h>

extern const char MessageCaption[];  // "Kestrune Configuration"
extern const char FatalCaption[];    // "Fatal Error!"

enum { MessageTextSize = 1024 };

// Writes message, a blank line and hint into text (MessageTextSize bytes);
// a text too long for the buffer is cut at its end.
void ComposeMessage(char *text, const char *message, const char *hint);

void ShowMessage(HWND owner, const char *message, const char *hint, const char *caption, UINT style);

// A box waits for a person, and while a run holds its turn every other run
// would wait for that person too. From HoldMessages on, the boxes of
// ShowMessage are kept instead of shown (the few a start can make, at most
// HeldMessageLimit); ShowHeldMessages shows them, in the order they came,
// and shows the later ones at once again. The runs' turn calls both.
enum { HeldMessageLimit = 4 };
struct HeldMessagesRecord {
    int Holding;
    int Count;
    struct {
        char Text[MessageTextSize];
        const char *Caption;  // one of the program's constant captions
        UINT Style;
    } Boxes[HeldMessageLimit];
};
inline constexpr HeldMessagesRecord InitialHeldMessages = {};
extern HeldMessagesRecord HeldMessages;
void HoldMessages();
void ShowHeldMessages();
// A box takes a path for one word and grows as wide as the whole of it
// (over 1,600 pixels for one of 260 characters, both edges off a screen
// 1024 pixels wide): paths go into boxes in lines of at most this many
// bytes, 64 of the widest letters or 32 double-byte characters, which
// stay well inside a screen 800 pixels wide.
enum { PathLineBytes = 64 };

// Appends path to the text in text (MessageTextSize bytes) for a box, in
// lines of PathLineBytes.
void AppendPathForBox(char *text, const char *path);

// The system's text for an error code, as FormatMessageA gives it (with
// its own line end), or "System error N (0x...)" for a code it has no text
// for; cut at the end of text (size bytes) when too long.
void SystemErrorText(DWORD code, char *text, size_t size);
// "Unable to save settings", for a save that failed; shown even in silent
// runs, where it is the only word a script's user gets of it.
void ReportSettingsNotSaved();
// For a run that waited the whole bound for its turn in vain, and so
// changed nothing: another run of the program kept it. Silent in silent
// runs, whose exit code says it.
void ReportTurnMissed();
[[noreturn]] void FatalError(const char *message);
void ReportSystemError();
