// Which Windows the program runs on, as GetVersionExA reports it. Windows
// 9x is the case with both flags 0.
#pragma once
#include <stdint.h>

struct OsKindRecord {
    int IsNT4;         // NT 4 or an older NT
    int IsNT5OrLater;  // Windows 2000, XP and later
};

inline constexpr OsKindRecord InitialOsKind = {0, 0};
extern OsKindRecord OsKind;

// Sets OsKind from a platform id and major version as GetVersionExA reports
// them. An unknown platform leaves both flags as they were.
void ClassifyOs(uint32_t platformId, uint32_t majorVersion);

// 1 on the NT family (NT 4 and NT 5 alike), 0 on Windows 9x: the family
// decides the system directory's name, the OpenGL driver registration's key
// and how a file is replaced.
int IsNTFamily();

// Classifies the running Windows from GetVersionExA into OsKind
// (os_kind_win32.cpp).
void DetectOsKind();
