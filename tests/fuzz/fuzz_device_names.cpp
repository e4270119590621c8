// Display-device names from any descriptions: copying a run-time's fixed
// field (terminated or not), appending the adapter suffix and the display
// suffixes never write outside a name, and every name ends in its suffix.
// The first byte says which devices are primary; descriptions follow,
// separated by 0xFF bytes, each one a field of its own.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "devices/adapter_table.h"
#include "devices/catalogue.h"
#include "devices/display_names.h"
#include "startup/text_utils.h"

// The Win32 side the device logic links against, as the native tests have it.
#include "native/devices_native.cpp"

static bool EndsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    unsigned primaries = data[0];
    const uint8_t *rest = data + 1;
    size_t left = size - 1;
    memset(DisplayDevices, 0, sizeof DisplayDevices);
    ClearAdapterTable();
    DisplayCount = 0;
    while (DisplayCount < MaxDisplayDevices) {
        const uint8_t *end = static_cast<const uint8_t *>(memchr(rest, 0xFF, left));
        size_t length = end ? (size_t)(end - rest) : left;
        // A field exactly as long as the run-time's, so that reading past it
        // is caught.
        std::vector<char> field(rest, rest + (length < 512 ? length : 512));
        DisplayDevice &device = DisplayDevices[DisplayCount];
        device.IsPrimary = (primaries >> DisplayCount) & 1;
        if (DisplayCount % 2 == 0) {
            CopyDeviceName(device.Name, field.data(), field.size());
        } else {
            SetAdapterName(DisplayCount, field.data(), field.size(), " (DX9) ");
            if (!EndsWith(AdapterName(DisplayCount), " (DX9) "))
                __builtin_trap();
            CopyText(device.Name, DeviceNameSize, AdapterName(DisplayCount));
        }
        ++DisplayCount;
        if (end == nullptr)
            break;
        left -= length + 1;
        rest = end + 1;
    }
    if (DisplayCount < 2)
        return 0;
    AppendDisplaySuffixes();
    for (int i = 0; i < DisplayCount; ++i) {
        if (strnlen(DisplayDevices[i].Name, DeviceNameSize) == DeviceNameSize)
            __builtin_trap();
        std::string name = DisplayDevices[i].Name;
        bool suffixed = DisplayDevices[i].IsPrimary
                            ? EndsWith(name, " (Primary)")
                            : EndsWith(name, " (Secondary)") || name.find(" (Multi-Monitor ") != std::string::npos;
        if (!suffixed || !EndsWith(name, ")"))
            __builtin_trap();
    }
    return 0;
}
