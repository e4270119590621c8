// Puts every process-wide variable of the program back to its value at
// program start, so that tests in one process do not see each other.
#pragma once

void ResetProgramState();

// Each subsystem's test support registers how to reset its own variables:
//   static StateReset reset(ResetMyState);
// in a file of tests/support, which every test program links whole.
struct StateReset {
    explicit StateReset(void (*reset)());
};
