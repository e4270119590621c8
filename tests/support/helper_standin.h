// The stand-in helper driver that the test prefix runs (tests/fixtures/
// helper_standin): a test chooses its answers and reads back what it was
// sent. It runs in winedevice.exe and keeps its state across processes, so
// a test that changes it puts the defaults back when it ends.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "fixtures/helper_standin/standin_protocol.h"

class HelperStandIn {
public:
    HelperStandIn();   // opens the control device, then Configure(Defaults())
    ~HelperStandIn();  // the defaults again

    static StandInConfig Defaults();  // version 1, "\\.\OVHELP" only, every request accepted

    // False when the prefix runs no stand-in, or one of an older build
    // (build/wine-run --stop, and the next test run starts the new one).
    bool Available() const { return control_ != INVALID_HANDLE_VALUE; }
    // Sets the answers; clears the log and switches the redirection off.
    bool Configure(const StandInConfig &config);
    // Switches the redirection on through the helper's own device, as a
    // run before the test would have left it (the request is logged).
    bool SwitchRedirectionOn();
    // The answers last set through this object.
    const StandInConfig &Configured() const { return configured_; }
    StandInReport Report();
    // The logged codes in order, for messages and comparisons.
    std::vector<uint32_t> Codes();

private:
    bool ReadReport(StandInReport *report);

    HANDLE control_;
    StandInConfig configured_ = {};
};

std::string DescribeCodes(const std::vector<uint32_t> &codes);
