// The dialog ids of the benchmark's bare three-page sheet.
#pragma once
#define IDD_FLOOR_FIRST 100
#define IDD_FLOOR_SECOND 101
#define IDD_FLOOR_THIRD 102
