// The Advanced page's log-level trackbar: its positions and names, and the
// stored Logging and DebugLevel each position stands for.
#pragma once
#include <stdint.h>

// The log-level trackbar runs from 0 ("Disabled") to 3, the most verbose.
enum { LogLevelPositions = 4 };
extern const char *const LogLevelNames[LogLevelPositions];

// The trackbar position for a stored Logging and DebugLevel. A DebugLevel
// above 2 while logging is on names no position; it shows as position 1,
// "Errors only": logging stays visibly on, at the defined level nearest to
// the stored one (a larger DebugLevel means less output).
int TrackbarPositionFor(uint32_t logging, uint32_t debugLevel);

// Logging and DebugLevel for a trackbar position and the "Crash-proof
// Logging" box. Position 0 switches logging off and leaves *debugLevel as
// it was; a position outside 0..3 (no trackbar value) is taken as 0.
void LogSettingsForPosition(int position, int crashProof, uint32_t *logging, uint32_t *debugLevel);
