// What a run does from its settings to its last save at start-up: the
// devices of the type it works with, listed outside its turn, and in its
// turn what the runs before it saved, the selection, the switch and the
// saves.
#pragma once

struct RunStartRecord {
    int TurnMissed;        // the run waited its whole bound for its turn in vain and changed nothing
    int HandedOver;        // an interactive instance had the machine: everything was left to it
    int Activated;         // the type the run works with is in place
    int SaveFailed;        // the save wrote nothing or not every value; reported after the turn
    int SavedForMachine;   // every save of the start was SAVED_FOR_MACHINE: in the key every later reader reads
    int WindowEnabled;     // a driver variant is selected when the window opens
};

// At most this many listings of devices in one start: a run whose turn
// shows that another run saved another type than the one it listed lists
// that type, outside its turn as the first time, but the last listing
// inside its turn, so that no further switch can overtake it.
enum { MaxDeviceListings = 3 };

// Runs the start as RunFlags says, from LoadSettings on, into *start; an
// interactive run ends it as the instance that later runs hand over to.
// DirectDraw must be loaded unless the run only disables the product.
void StartRun(RunStartRecord *start);
