// What is in effect after a switch, for each way it can end. A switch that
// did not replace the DLL leaves the old one; a refused redirection request
// leaves the redirection as it was, so that a variant copied into the
// product directory comes into effect only where the redirection was on.
#include <gtest/gtest.h>

#include "activation/dll_switch.h"

TEST(DriverInPlace, AfterEachWayASwitchEnds)
{
    enum : uint32_t { OFF = DRIVER_DISABLED, DX8 = DRIVER_DX8, DX9 = DRIVER_DX9 };
    const struct {
        const char *What;
        uint32_t Before, Type;
        ActivationOutcome Outcome;
        uint32_t InPlace;
    } rows[] = {
        {"a variant put in place", DX8, DX9, ACTIVATION_DONE, DX9},
        {"the product disabled", DX9, OFF, ACTIVATION_DONE, OFF},
        {"the variant missing", DX8, DX9, ACTIVATION_FILE_MISSING, DX8},
        {"the DLL not replaced", OFF, DX9, ACTIVATION_DLL_NOT_REPLACED, OFF},
        {"no driver type", DX8, 4, ACTIVATION_UNKNOWN_TYPE, DX8},
        {"\"on\" refused, the redirection on already", DX8, DX9, ACTIVATION_REDIRECTION_REFUSED, DX9},
        {"\"on\" refused, the redirection off", OFF, DX9, ACTIVATION_REDIRECTION_REFUSED, OFF},
        {"\"off\" refused", DX9, OFF, ACTIVATION_REDIRECTION_REFUSED, DX9},
        {"\"off\" refused, the redirection off already", OFF, OFF, ACTIVATION_REDIRECTION_REFUSED, OFF},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.InPlace, DriverInPlaceAfter(row.Before, row.Type, row.Outcome)) << row.What;
}
