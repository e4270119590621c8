// Puts every process-wide variable of the program back to its value at
// program start, so that tests in one process do not see each other.
#pragma once

void ResetProgramState();
