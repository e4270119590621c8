// Display-device names from any descriptions, through the real display
// enumeration: the DirectX 7 path records what DirectDraw reports and
// copies each device's fixed description field; the DirectX 8/9 paths list
// what the adapter probe named, the probe's naming (the adapter count the
// run-time reports, any number, and each identifier's description field
// with the " (DX8) " or " (DX9) " suffix) done here as the probe does it.
// Every name must be exactly what a plain model of the rules gives, and
// nothing is read or written outside a field or a list.
//
// Input: byte 0 chooses the variant (bits 0-1: 7, 8 or 9; bit 2: the probe
// fails); bytes 1-4 the adapter count the run-time reports; byte 5 which
// DirectDraw devices are primary; then the descriptions, separated by 0xFF
// bytes, each a field of its own of at most 512 bytes.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "common/device_catalogue.h"
#include "devices/adapter_table.h"
#include "devices/d3d7_devices.h"
#include "devices/d3d8_probe.h"
#include "devices/d3d9_probe.h"
#include "devices/ddraw_devices.h"
#include "devices/device_messages.h"
#include "devices/display_devices.h"
#include "devices/display_names.h"
#include "settings/settings.h"

namespace {

const size_t FieldSize = 512;  // szDescription and Description

struct Input {
    unsigned Variant = 7;
    bool ProbeFails = false;
    uint32_t ReportedCount = 0;
    unsigned Primaries = 0;
    std::vector<std::vector<char>> Fields;  // each exactly as long as given
};
Input Current;
std::string Reported;  // the message of the last reported failure

const GUID SecondaryGuid = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};

// A field as the run-time hands it over: its bytes, with no terminator
// after them, in a block of its own so that reading past it is caught.
const char *Field(size_t i, size_t *size)
{
    static const char empty = '\0';
    if (i >= Current.Fields.size() || Current.Fields[i].empty()) {
        *size = 1;
        return &empty;
    }
    *size = Current.Fields[i].size();
    return Current.Fields[i].data();
}

int Probe(const char *suffix)
{
    ClearAdapterTable();
    if (Current.ProbeFails)
        return 0;
    AdapterTable.ReportedAdapterCount = Current.ReportedCount;
    unsigned count = AdaptersToRecord();
    for (unsigned i = 0; i < count; ++i) {
        size_t size;
        const char *field = Field(i, &size);
        SetAdapterName(i, field, size, suffix);
    }
    return 1;
}

// The name a field gives: its text up to a NUL or its end, at most 511.
std::string Plain(size_t i)
{
    size_t size;
    const char *field = Field(i, &size);
    std::string text(field, strnlen(field, size));
    return text.substr(0, DeviceNameSize - 1);
}

// A name with a suffix that must stay whole: the name loses its end.
std::string WithSuffix(const std::string &name, const std::string &suffix)
{
    return name.substr(0, DeviceNameSize - 1 - suffix.size()) + suffix;
}

}  // namespace

// The Win32 paths the display enumeration calls, fed by the input.
int EnumerateDisplayDevicesDX7()
{
    for (size_t i = 0;; ++i) {
        bool primary = i < 8 && ((Current.Primaries >> i) & 1);
        if (i >= Current.Fields.size() || !RecordDisplayDevice(primary ? nullptr : &SecondaryGuid))
            break;
        size_t size;
        const char *field = Field(i, &size);
        CopyDeviceName(DeviceCatalogue.DisplayDevices[i].Name, field, size);
    }
    return 1;
}

int ProbeD3D8Adapters()
{
    return Probe(" (DX8) ");
}

int ProbeD3D9Adapters()
{
    return Probe(" (DX9) ");
}

void ReportDeviceFailure(const char *message, const char *)
{
    Reported = message;
}

int EnumerateRenderDevicesDX7()
{
    return 0;
}

void ReleaseDirectXObjects() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 6)
        return 0;
    Current = Input();
    Current.Variant = 7 + (data[0] & 3) % 3;
    Current.ProbeFails = (data[0] & 4) != 0;
    memcpy(&Current.ReportedCount, data + 1, 4);
    Current.Primaries = data[5];
    const uint8_t *rest = data + 6;
    size_t left = size - 6;
    while (Current.Fields.size() < 12) {
        const uint8_t *end = static_cast<const uint8_t *>(memchr(rest, 0xFF, left));
        size_t length = end ? (size_t)(end - rest) : left;
        Current.Fields.emplace_back(rest, rest + (length < FieldSize ? length : FieldSize));
        if (end == nullptr)
            break;
        left -= length + 1;
        rest = end + 1;
    }

    Reported.clear();
    Settings.CurrentDriver = Current.Variant == 7 ? DRIVER_DX7 : Current.Variant == 8 ? DRIVER_DX8 : DRIVER_DX9;
    DeviceCatalogue.DisplayListDriver = -1;
    memset(DeviceCatalogue.DisplayDevices, 0x5A, sizeof DeviceCatalogue.DisplayDevices);
    DeviceCatalogue.DisplayCount = 99;
    int listed = EnumerateDisplayDevices(Settings.CurrentDriver);

    // The model: which devices are listed, with which plain names.
    std::vector<std::string> names;
    std::vector<bool> primary;
    if (Current.Variant == 7) {
        for (size_t i = 0; i < Current.Fields.size() && i < MaxDisplayDevices; ++i) {
            names.push_back(Plain(i));
            primary.push_back((Current.Primaries >> i) & 1);
        }
    } else if (!Current.ProbeFails) {
        std::string suffix = Current.Variant == 8 ? " (DX8) " : " (DX9) ";
        for (uint32_t i = 0; i < Current.ReportedCount && i < MaxDisplayDevices; ++i) {
            names.push_back(WithSuffix(Plain(i), suffix));
            primary.push_back(i == 0);
        }
    }
    // The suffixes, over the plain names of two or more devices.
    if (names.size() >= 2) {
        int secondaries = 0;
        size_t primaryIndex = 0;
        for (size_t i = 0; i < names.size(); ++i) {
            if (primary[i])
                primaryIndex = i;
            else
                ++secondaries;
        }
        int sameName = 0;
        for (size_t i = 0; i < names.size(); ++i)
            sameName += !primary[i] && names[i] == names[primaryIndex];
        int monitor = 1;
        for (size_t i = 0; i < names.size(); ++i) {
            std::string suffix = " (Secondary)";
            if (primary[i])
                suffix = " (Primary)";
            else if (sameName != 0 && secondaries != 1)
                suffix = " (Multi-Monitor " + std::to_string(monitor++) + ")";
            names[i] = WithSuffix(names[i], suffix);
        }
    }

    int expectedListed = !names.empty();
    const char *expectedReport = names.empty() ? (Current.Variant != 7 && Current.ProbeFails
                                                      ? "Direct3D initialization failed"
                                                      : "No DirectDraw drivers found!")
                                               : "";
    if (listed != expectedListed || Reported != expectedReport || DeviceCatalogue.DisplayCount != (int)names.size())
        __builtin_trap();
    for (int i = 0; i < MaxDisplayDevices; ++i) {
        const DisplayDevice &device = DeviceCatalogue.DisplayDevices[i];
        if (i >= DeviceCatalogue.DisplayCount) {
            // Past the list, every record stays cleared, but for the
            // primary flag that the DirectX 8/9 paths give entry 0 even
            // when the run-time reports no adapter.
            DisplayDevice cleared = {};
            cleared.IsPrimary = i == 0 && Current.Variant != 7 && !Current.ProbeFails;
            if (memcmp(&device, &cleared, sizeof device) != 0)
                __builtin_trap();
            continue;
        }
        if (strnlen(device.Name, DeviceNameSize) >= DeviceNameSize || names[i] != device.Name ||
            device.IsPrimary != (int)primary[i])
            __builtin_trap();
    }
    return 0;
}
