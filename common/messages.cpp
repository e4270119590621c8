// The message boxes: composing a message with its hint, the quiet rule of
// silent runs, and the few boxes that appear even then.
#include "common/messages.h"

#include <stdlib.h>

#include "common/code_page.h"
#include "common/platform.h"
#include "common/run_state.h"
#include "common/text_utils.h"

const char MessageCaption[] = "Kestrune Configuration";
const char FatalCaption[] = "Fatal Error!";

HeldMessagesRecord HeldMessages = InitialHeldMessages;

void ComposeMessage(char *text, const char *message, const char *hint)
{
    CopyText(text, MessageTextSize, message);
    AppendText(text, MessageTextSize, "\n\n");
    AppendText(text, MessageTextSize, hint);
}

void ShowMessage(HWND owner, const char *message, const char *hint, const char *caption, UINT style)
{
    if (RunFlags.QuietMessages)
        return;
    if (HeldMessages.Holding) {
        // More boxes than a start can make would be repeats: they are left out.
        if (HeldMessages.Count == HeldMessageLimit)
            return;
        auto &box = HeldMessages.Boxes[HeldMessages.Count++];
        ComposeMessage(box.Text, message, hint);
        box.Caption = caption;
        box.Style = style;
        return;
    }
    char text[MessageTextSize];
    ComposeMessage(text, message, hint);
    Platform.MessageBoxA(owner, text, caption, style);
}

void HoldMessages()
{
    HeldMessages.Holding = 1;
}

void ShowHeldMessages()
{
    HeldMessages.Holding = 0;
    for (int i = 0; i < HeldMessages.Count; ++i) {
        const auto &box = HeldMessages.Boxes[i];
        Platform.MessageBoxA(nullptr, box.Text, box.Caption, box.Style);
    }
    HeldMessages.Count = 0;
}

void ReportSettingsNotSaved()
{
    Platform.MessageBoxA(nullptr, "Unable to save settings", MessageCaption, MB_TASKMODAL | MB_ICONERROR);
}

void ReportTurnMissed()
{
    ShowMessage(nullptr, "Another run of Kestrune Configuration is changing the OpenGL driver.",
                "Nothing was changed. Please try again once it has finished.", MessageCaption,
                MB_TASKMODAL | MB_ICONERROR);
}

void FatalError(const char *message)
{
    if (!RunFlags.QuietMessages)
        Platform.MessageBoxA(nullptr, message, FatalCaption, MB_TASKMODAL | MB_ICONWARNING);
    Platform.exit(1);
    __builtin_unreachable();
}

void AppendPathForBox(char *text, const char *path)
{
    AppendPathInLines(text, MessageTextSize, path, PathLineBytes);
}

void SystemErrorText(DWORD code, char *text, size_t size)
{
    char *systemText = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                   reinterpret_cast<char *>(&systemText), 0, nullptr);
    // An error the system has no text for is at least shown by its number.
    char numberText[48];
    if (systemText == nullptr || systemText[0] == '\0')
        wsprintfA(numberText, "System error %lu (0x%08lX)", code, code);
    CopyText(text, size, systemText && systemText[0] ? systemText : numberText);
    if (systemText)
        LocalFree(systemText);
}

void ReportSystemError()
{
    DWORD code = GetLastError();
    if (code == 0)
        return;
    char systemText[MessageTextSize];
    SystemErrorText(code, systemText, sizeof systemText);
    ShowMessage(nullptr, "A system error occurred in the last operation:", systemText, MessageCaption,
                MB_TASKMODAL | MB_ICONINFORMATION);
}
