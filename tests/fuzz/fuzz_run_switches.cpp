// The run-switch decoding on any text: the filter test, and the flags the
// decoding sets always agree with the table (quiet exactly when auto-apply,
// a driver type within 0..3), the first row of the table that occurs
// deciding.
#include <stdint.h>
#include <string.h>

#include <string>

#include "common/run_state.h"
#include "settings/settings.h"
#include "startup/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    text = text.c_str();
    if (IsFilterRun(text.c_str()) != (strstr(text.c_str(), "-filter") != nullptr))
        __builtin_trap();
    RunFlags = InitialRunFlags;
    DecodeRunSwitches(text.c_str());
    int wait = LoadDelayDue(text.c_str());
    if (RunFlags.QuietMessages != RunFlags.AutoApply || RunFlags.RequestedDriver > DRIVER_DX9)
        __builtin_trap();
    static const struct {
        const char *Text;
        uint32_t Driver;
    } rows[] = {{"-dx7", DRIVER_DX7}, {"-dx8", DRIVER_DX8}, {"-dx9", DRIVER_DX9},
                {"-default", DRIVER_DISABLED}, {"-silent", DRIVER_DISABLED}};
    for (const auto &row : rows) {
        if (strstr(text.c_str(), row.Text)) {
            if (!RunFlags.AutoApply || RunFlags.RequestedDriver != row.Driver || wait)
                __builtin_trap();
            return 0;
        }
    }
    if (RunFlags.AutoApply || wait != (strstr(text.c_str(), "-load") != nullptr))
        __builtin_trap();
    return 0;
}
