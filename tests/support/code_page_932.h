// The lead bytes of code page 932 (Shift-JIS), as a table of the tests'
// own: the portable walks are given it natively, where the system has no
// double-byte code page, to see what Windows with a Japanese code page
// makes of paths such as "C:\Program Files\Kestrune 表" (表 is 95 5C).
#pragma once

inline int IsCodePage932LeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Characters of code page 932 whose second byte is a backslash.
#define KST_HYOU "\x95\x5C"  // 表
#define KST_SO "\x83\x5C"    // ソ
