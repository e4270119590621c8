// Resource and control ids of Kestrune.exe.
#pragma once

#define IDI_KESTRUNE 9000

// Dialog templates of the three pages.
#define IDD_MAIN 1000
#define IDD_ADVANCED 1001
#define IDD_ABOUT 1004

// Controls every page may carry.
#define IDC_LOGO 2111
#define IDC_DEFAULTS 2209

// The Settings page ("Main").
#define IDC_DISPLAY_LIST 2003
#define IDC_SOFTWARE 2004
#define IDC_HARDWARE 2005
#define IDC_SOFTWARE_LIST 2006
#define IDC_DRIVER_LIST 2007
#define IDC_NOTES 2210

// The Advanced page.
#define IDC_SYNC_REFRESH 2203
#define IDC_LOG_LEVEL 2204
#define IDC_LOG_LEVEL_NAME 2205
#define IDC_MULTITEXTURE 2206
#define IDC_ALWAYS_BLIT 2207
#define IDC_MIPMAPPING 2208
#define IDC_LOG_MAX 2211
#define IDC_LOG_NONE 2212
#define IDC_CAD_PRECISION 2215
#define IDC_MULTITHREADED 2216
#define IDC_APP_SETTINGS 2217
#define IDC_CRASH_PROOF 2218
#define IDC_VIEW_LOG 2219
#define IDC_TNL_LABEL 2220
#define IDC_MULTISAMPLE_LABEL 2221
#define IDC_TNL_LIST 2222
#define IDC_MULTISAMPLE_LIST 2223

// The About page.
#define IDC_VERSION 2109

// Configuration notes of the Settings page.
#define IDS_NO_DIRECT3D 5101
#define IDS_FULLSCREEN_ONLY 5102
#define IDS_SOFTWARE_RENDERING 5103
#define IDS_LACKS_FEATURES 5104
#define IDS_PRODUCT_DISABLED 5105
#define IDS_CONFIGURED_DX7 5109
#define IDS_CONFIGURED_DX8 5110
#define IDS_CONFIGURED_DX9 5111
