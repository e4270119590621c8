#include "support/file_holder.h"

#include <stdio.h>

#include "support/process.h"

FileHolder::FileHolder(const std::string &path, bool shareRead)
{
    static int counter;
    char readyName[64], releaseName[64];
    snprintf(readyName, sizeof readyName, "kst-hold-ready-%lu-%d", GetCurrentProcessId(), ++counter);
    snprintf(releaseName, sizeof releaseName, "kst-hold-release-%lu-%d", GetCurrentProcessId(), counter);
    ready_ = CreateEventA(nullptr, TRUE, FALSE, readyName);
    release_ = CreateEventA(nullptr, TRUE, FALSE, releaseName);

    std::string program = TestProgramDir() + "kst_probe.exe";
    std::string line = "\"" + program + "\" HoldFile \"" + path + "\" " + (shareRead ? "1 " : "0 ") + readyName +
                       " " + releaseName;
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
