// What keeps a run of the program's code apart from the machine and from
// other runs: the keys it sees as HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER,
// and the install and system directories it copies between. The tests use
// it in-process, and kst_probe scenarios in a process of their own, so it
// needs nothing of GoogleTest.
#pragma once
#include <windows.h>

#include <stdint.h>

#include <string>

// A fresh key path under HKEY_CURRENT_USER\Software\KestruneTests, unique
// to this process and call. Its subkeys "machine" and "user" stand in for
// HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
std::string NewScratchKeyPath();
// Creates the two subkeys of HKEY_CURRENT_USER\path and points this
// process's HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER at them. Returns
// ERROR_SUCCESS, or the first error; failed, when given, then names the
// call that failed.
LONG OverridePredefinedKeys(const char *path, HKEY *machine, HKEY *user, const char **failed = nullptr);
// Gives HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER back and closes the keys.
void RestorePredefinedKeys(HKEY machine, HKEY user);
// Deletes the key root\path with everything below it.
void DeleteKeyTree(HKEY root, const char *path);

// What a scratch install's variant file for a DriverType holds.
std::string VariantBytes(uint32_t driver);
// Makes "install\" and "system\" under scratch (which ends in a backslash),
// the install directory holding the four variant files. 0 on a failure.
int MakeScratchInstall(const std::string &scratch);
// Points the program's install and system directories at those under
// scratch.
int UseScratchInstall(const std::string &scratch);
