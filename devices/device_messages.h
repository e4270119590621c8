// How device discovery reports a failure: one error box with a hint.
#pragma once

inline constexpr char CheckDirectXHint[] = "Please check DirectX control panel settings";
inline constexpr char InstallDirectX7Hint[] = "Please install DirectX 7.0 or later";
inline constexpr char InstallDirectX8Hint[] = "Please install DirectX 8.0 or later";
inline constexpr char InstallDirectX9Hint[] = "Please install DirectX 9.0 or later";

// Shows message and hint as an error box without owner window (silent in
// quiet runs).
void ReportDeviceFailure(const char *message, const char *hint);
