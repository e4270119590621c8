// The per-variant paths behind EnumerateDisplayDevices and
// EnumerateRenderDevices, and the one way they report a failure. Each path
// returns 1 on success and 0 after it has shown its message.
#pragma once
#include "devices/guid.h"

int EnumerateDisplayDevicesDX7();
int EnumerateDisplayDevicesDX8();
int EnumerateDisplayDevicesDX9();
int EnumerateRenderDevicesDX7();
int EnumerateRenderDevicesDX8();
int EnumerateRenderDevicesDX9();

// Records the next display device DirectDraw reports (guid null for the
// primary display driver). Returns 0 once the list is full, which ends the
// enumeration, else 1.
int RecordDisplayDevice(const GUID *guid);

extern const char CheckDirectXHint[];     // "Please check DirectX control panel settings"
extern const char InstallDirectX7Hint[];  // "Please install DirectX 7.0 or later"
extern const char InstallDirectX8Hint[];
extern const char InstallDirectX9Hint[];

// Shows message and hint as an error box without owner window (silent in
// quiet runs).
void ReportDeviceFailure(const char *message, const char *hint);
