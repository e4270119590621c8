// A process of its own that holds a file open, as an application that has
// loaded "opengl32.dll" does.
#include "support/file_holder.h"

#include <sddl.h>
#include <stdio.h>

#include "support/process.h"

// The loading holder is kst_probe under a name of its own, kst_dll_user.exe.
// Wine gives a program its own DLL in place of one that a path names with a
// system DLL's name, unless the program's settings ask for the native one;
// these settings are the real user's, which this process's
// HKEY_CURRENT_USER may not be (an isolated registry points it elsewhere).
static const char DllUser[] = "kst_dll_user.exe";

static bool LetDllUserLoadNativeOpenGL()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    char buffer[256];
    DWORD size = 0;
    char *sid = nullptr;
    bool ok = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
              ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER *>(buffer)->User.Sid, &sid);
    CloseHandle(token);
    if (!ok)
        return false;
    std::string path = std::string(sid) + "\\Software\\Wine\\AppDefaults\\" + DllUser + "\\DllOverrides";
    LocalFree(sid);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_USERS, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    static const char native[] = "native";
    ok = RegSetValueExA(key, "opengl32", 0, REG_SZ, reinterpret_cast<const BYTE *>(native), sizeof native) ==
         ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

FileHolder::FileHolder(const std::string &path, HoldMode mode)
{
    static int counter;
    char readyName[64], releaseName[64];
    snprintf(readyName, sizeof readyName, "kst-hold-ready-%lu-%d", GetCurrentProcessId(), ++counter);
    snprintf(releaseName, sizeof releaseName, "kst-hold-release-%lu-%d", GetCurrentProcessId(), counter);
    ready_ = CreateEventA(nullptr, TRUE, FALSE, readyName);
    release_ = CreateEventA(nullptr, TRUE, FALSE, releaseName);
    if (mode == HOLD_LOADED && !LetDllUserLoadNativeOpenGL())
        return;

    std::string program = TestProgramDir() + (mode == HOLD_LOADED ? DllUser : "kst_probe.exe");
    std::string arguments = mode == HOLD_LOADED ? "LoadDll \"" + path + "\" "
                                                : "HoldFile \"" + path + "\" " + (mode == HOLD_SHARE_READ ? "1 " : "0 ");
    std::string line = "\"" + program + "\" " + arguments + readyName + " " + releaseName;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return;
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    // Either the file is held, or the holder gave up (it ends at once).
    HANDLE waits[2] = {ready_, process_};
    holding_ = WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
}

FileHolder::~FileHolder()
{
    SetEvent(release_);
    if (process_) {
        if (WaitForSingleObject(process_, 30000) == WAIT_TIMEOUT)
            TerminateProcess(process_, 255);
        CloseHandle(process_);
    }
    CloseHandle(ready_);
    CloseHandle(release_);
}
