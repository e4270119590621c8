// The configuration window: a three-page property sheet, and the
// notification protocol that it follows the same way on every page.
#pragma once

// Runs the sheet modally until the user closes it; 0 when it could not be
// created (reported to the user), else 1.
int RunPropertySheet();
