// The hidden window that marks a running interactive instance: other runs
// find it and hand over to it instead of opening a second window.
#pragma once

// The class and title of the marker window, which outside callers may look
// for too.
extern const char InstanceName[];

// Hands over to a running interactive instance: activates its window, so
// that it shows itself, and returns 1; 0 when there is none.
int HandOverToRunningInstance();

// Makes this run the instance that later runs hand over to: the marker
// window, hidden, in InstanceWindow. Made in the run's turn, where the
// runs that check for it take theirs, so that of two interactive starts
// one finds the other's. A failure leaves InstanceWindow null and is no
// error: the window then opens without an owner.
void CreateInstanceWindow();

// Destroys the marker window, if there is one.
void DestroyInstanceWindow();
