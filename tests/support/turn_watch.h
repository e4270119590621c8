// Watches every registry value the program writes and every step it takes
// on a driver file, and notes for each whether the runs' turn was held at
// that moment, as another run would find it: the named mutex could not be
// had from another thread.
#pragma once
#include <string>
#include <vector>

class TurnWatch {
public:
    TurnWatch();   // puts the watching calls in the table of the platform's calls
    ~TurnWatch();  // and the real ones back

    // Every write and step watched, in order ("registry CurrentDriver",
    // "copy ...", "move ...", "write ...").
    std::vector<std::string> Steps() const;
    // Those made while the turn was free.
    std::vector<std::string> StepsOutsideTheTurn() const;
};

// Whether another run would find the turn held now.
bool TurnHeldForOthers();
