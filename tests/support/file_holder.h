// Another process that holds a file open, as an application that has
// "opengl32.dll" loaded does: with share mode 0 (nobody else may open it),
// sharing reading only (it can be read, not written, moved or deleted), or
// loaded with LoadLibraryA, the file then mapped as the DLL's image.
#pragma once
#include <windows.h>

#include <string>

enum HoldMode {
    HOLD_EXCLUSIVE,   // opened with share mode 0
    HOLD_SHARE_READ,  // opened, others may read it
    HOLD_LOADED,      // loaded as a DLL: the file must be one
};

class FileHolder {
public:
    // Starts kst_probe and returns once it holds the file.
    FileHolder(const std::string &path, HoldMode mode);
    FileHolder(const std::string &path, bool shareRead)
        : FileHolder(path, shareRead ? HOLD_SHARE_READ : HOLD_EXCLUSIVE)
    {
    }
    // Lets it go and waits for the process to end.
    ~FileHolder();

    bool Holding() const { return holding_; }

private:
    HANDLE ready_ = nullptr;
    HANDLE release_ = nullptr;
    HANDLE process_ = nullptr;
    bool holding_ = false;
};
