// The 16-byte GUID, as Win32 lays it out, for code that must not include
// <windows.h>: the decision logic also builds natively for sanitizer and
// fuzz runs, where the platform headers do not exist.
#pragma once
#include <string.h>

#ifdef _WIN32
#include <guiddef.h>
#else
#include <stdint.h>
typedef struct _GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;
#endif

// Device identities are compared over all 16 bytes.
inline int GuidEqual(const GUID &a, const GUID &b)
{
    return memcmp(&a, &b, sizeof(GUID)) == 0;
}
