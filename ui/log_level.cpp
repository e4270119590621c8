// The log-level trackbar's positions, their names, and the Logging and
// DebugLevel each stands for.
#include "ui/log_level.h"

const char *const LogLevelNames[LogLevelPositions] = {
    "Disabled",
    "Errors only",
    "Warnings and Errors",
    "Info, Warnings and Errors",
};

int TrackbarPositionFor(uint32_t logging, uint32_t debugLevel)
{
    if (logging == 0)
        return 0;
    if (debugLevel <= 2)
        return 3 - (int)debugLevel;
    return 1;
}

void LogSettingsForPosition(int position, int crashProof, uint32_t *logging, uint32_t *debugLevel)
{
    if (position <= 0 || position >= LogLevelPositions) {
        *logging = 0;
        return;
    }
    *logging = crashProof ? 2 : 1;
    *debugLevel = (uint32_t)(3 - position);
}
