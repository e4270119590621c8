// Runs that change the machine take turns: a silent switch, the start-up
// activation of an interactive run and OK/Apply in the window each hold one
// named mutex from before the leftover clean-up of their switch until
// after their save. Without it two runs would interleave their switches
// and saves (and the registry would name another variant than the DLL in
// place), or one run would take the other's files for a killed run's
// leftovers. The Direct3D probes run outside a turn, so that a waiting run
// does not wait for them as well.
#pragma once
#include <windows.h>

// How long a run waits for its turn before it gives up and changes
// nothing: far longer than a switch of the largest variant takes, with room
// for a queue of several runs ahead of this one.
enum { SwitchTurnBoundMs = 60000 };

struct SwitchTurnRecord {
    HANDLE Mutex;  // null while no turn is being waited for or held
    int Held;      // 1 while this run holds the turn
};
inline constexpr SwitchTurnRecord InitialSwitchTurn = {nullptr, 0};
extern SwitchTurnRecord SwitchTurn;

// Waits for this run's turn, at most SwitchTurnBoundMs. 1 when it is held,
// also when a run killed while it held the turn left it (that run's files
// are then cleaned up by the switch as any leftovers are); 0 when the turn
// could not be had in time or at all: the run then changes nothing, and
// says so. While the turn is held, the boxes of ShowMessage wait
// (common/messages.h).
int TakeSwitchTurn();

// Gives the turn back, if this run holds it, and closes the mutex; then
// shows the boxes that waited for it. Harmless when no turn was taken.
void EndSwitchTurn();

// The mutex's name: in the global namespace of Windows 2000/XP, so that
// runs in other sessions (a scheduled task, a logged-on user) take turns
// with this one; without the backslash that Windows 95/98/Me names may
// not hold there.
const char *SwitchTurnName();

// 1 when a wait result gives this thread the mutex: a plain WAIT_OBJECT_0,
// or WAIT_ABANDONED, with which the mutex of a run that ended without
// giving it back passes to the waiter.
int SwitchTurnTaken(DWORD waitResult);
