// Another process that holds a file open, as an application that has
// "opengl32.dll" loaded does: with share mode 0 (nobody else may open it)
// or sharing reading only (it can be read, not written, moved or deleted).
#pragma once
#include <windows.h>

#include <string>

class FileHolder {
public:
    // Starts kst_probe HoldFile and returns once it holds the file.
    FileHolder(const std::string &path, bool shareRead);
    // Lets it go and waits for the process to end.
    ~FileHolder();

    bool Holding() const { return holding_; }

private:
    HANDLE ready_ = nullptr;
    HANDLE release_ = nullptr;
    HANDLE process_ = nullptr;
    bool holding_ = false;
};
