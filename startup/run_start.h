// What a run does from its settings to its last save at start-up: the
// devices of the type it works with, listed outside its turn, and in its
// turn what the runs before it saved, the selection, the switch and the
// saves.
#pragma once

struct RunStartRecord {
    int HandedOver;     // a silent run met an interactive instance in its turn and left everything to it
    int Activated;      // the type the run works with is in place
    int WindowEnabled;  // a driver variant is selected when the window opens
};

// At most this many listings of devices in one start: a run whose turn
// shows that another run saved another type than the one it listed lists
// that type, outside its turn as the first time, but the last listing
// inside its turn, so that no further switch can overtake it.
enum { MaxDeviceListings = 3 };

// Runs the start as RunFlags says, from LoadSettings on, into *start.
// DirectDraw must be loaded unless the run only disables the product.
void StartRun(RunStartRecord *start);

// Hands over to a running interactive instance: activates its window, so
// that it shows itself, and returns 1; 0 when there is none.
int HandOverToRunningInstance();

// The class and title of the hidden window that marks a running
// interactive instance.
extern const char InstanceName[];
