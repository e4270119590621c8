// Resource and control ids of Kestrune.exe.
#pragma once

#define IDI_KESTRUNE 9000

// Dialog templates of the three pages.
#define IDD_MAIN 1000
#define IDD_ADVANCED 1001
#define IDD_ABOUT 1004
