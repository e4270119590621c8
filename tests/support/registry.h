// An isolated registry for one test: HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER of this process point at two fresh scratch keys, which
// are deleted again when the test ends.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Keys made readable but not writable: creating one with KEY_WRITE then
// fails with ERROR_ACCESS_DENIED on the NT family. They get their rights
// back when this ends (or at GiveBack), so that they can be deleted.
class WriteProtectedKeys {
public:
    WriteProtectedKeys() = default;
    WriteProtectedKeys(const WriteProtectedKeys &) = delete;
    WriteProtectedKeys &operator=(const WriteProtectedKeys &) = delete;
    ~WriteProtectedKeys() { GiveBack(); }
    // Creates the key under root when it is missing.
    void Protect(HKEY root, const char *path);
    void GiveBack();

private:
    std::vector<HKEY> keys_;
};

class IsolatedRegistry {
public:
    IsolatedRegistry();
    ~IsolatedRegistry();

    // Makes the key under root (HKLM or HKCU, as the program sees them)
    // readable but not writable: creating it with KEY_WRITE then fails with
    // ERROR_ACCESS_DENIED on the NT family. Undone when the test ends.
    void DenyWrites(HKEY root, const char *path);

private:
    std::string scratch_;
    HKEY machine_ = nullptr;
    HKEY user_ = nullptr;
    WriteProtectedKeys denied_;
};

// Small readers and writers over the (isolated) predefined keys.
struct RegValue {
    bool Exists = false;
    DWORD Type = 0;
    std::string Data;  // raw bytes as returned by RegQueryValueExA
};
RegValue ReadValue(HKEY root, const char *path, const char *name);
bool KeyExists(HKEY root, const char *path);
void WriteValue(HKEY root, const char *path, const char *name, DWORD type, const void *data, DWORD size);
void WriteDword(HKEY root, const char *path, const char *name, DWORD value);
// Deletes the value name of the key root\path, when both exist.
void DeleteValue(HKEY root, const char *path, const char *name);
void WriteString(HKEY root, const char *path, const char *name, const std::string &text, bool withNul = true);
DWORD AsDword(const RegValue &value);
