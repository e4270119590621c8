// Steering the stand-in helper driver and reading back what it was sent.
#include "support/helper_standin.h"

#include <stdio.h>

// Talks to the driver through one control handle, kept from construction to destruction, which
// carries settings out and reports back. Construction succeeds only if the driver accepts the
// defaults and returns a report of the expected size; otherwise Available turns false. Configure
// comes before the requests under test, because it clears the log that Report and Codes read
// afterwards. The destructor restores the defaults, since the driver outlives this process.
HelperStandIn::HelperStandIn()
{
    control_ = CreateFileA(STANDIN_CONTROL_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    // A stand-in from an older build answers with another report size; it
    // counts as missing until the wineserver (and with it the driver) is
    // started again.
    StandInReport report;
    // Available is tested first, so no request goes to an invalid handle and a failed open is not
    // closed.
    if (Available() && !(Configure(Defaults()) && ReadReport(&report))) {
        CloseHandle(control_);
        control_ = INVALID_HANDLE_VALUE;
    }
}

HelperStandIn::~HelperStandIn()
{
    if (Available()) {
        Configure(Defaults());
        CloseHandle(control_);
    }
}

StandInConfig HelperStandIn::Defaults()
{
    StandInConfig config = {};
    config.Version = 1;
    config.Links = STANDIN_LINK_OVHELP;
    return config;
}

bool HelperStandIn::Configure(const StandInConfig &config)
{
    DWORD returned = 0;
    StandInConfig copy = config;
    // Stored before the request is sent, so Configured returns these answers even when the driver
    // refuses them.
    configured_ = config;
    return DeviceIoControl(control_, STANDIN_CONFIGURE, &copy, sizeof copy, nullptr, 0, &returned, nullptr) != 0;
}

bool HelperStandIn::SwitchRedirectionOn()
{
    HANDLE device = CreateFileA("\\\\.\\OVHELP", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return false;
    DWORD in = 0, out = 0, returned = 0;
    BOOL sent = DeviceIoControl(device, 0x2320E8, &in, sizeof in, &out, sizeof out, &returned, nullptr);
    CloseHandle(device);
    return sent != 0;
}

bool HelperStandIn::ReadReport(StandInReport *report)
{
    DWORD returned = 0;
    // Success alone is not enough: a driver with a smaller report would leave the rest of the
    // structure unfilled.
    return DeviceIoControl(control_, STANDIN_REPORT, nullptr, 0, report, sizeof *report, &returned, nullptr) &&
           returned == sizeof *report;
}

StandInReport HelperStandIn::Report()
{
    StandInReport report = {};
    // A failed read may have written part of the report; clearing it makes Count 0, so Codes
    // returns an empty list.
    if (!ReadReport(&report))
        report = {};
    return report;
}

std::vector<uint32_t> HelperStandIn::Codes()
{
    StandInReport report = Report();
    std::vector<uint32_t> codes;
    // Count may exceed StandInMaxEntries; only the first StandInMaxEntries codes are then
    // returned.
    for (uint32_t i = 0; i < report.Count && i < StandInMaxEntries; ++i)
        codes.push_back(report.Entries[i].Code);
    return codes;
}

std::string DescribeCodes(const std::vector<uint32_t> &codes)
{
    std::string text;
    for (uint32_t code : codes) {
        char item[16];
        // The "open" format ignores the extra argument. The codes STANDIN_OPEN and 0x2320E8
        // together give "[open 0x2320e8]".
        snprintf(item, sizeof item, code == STANDIN_OPEN ? "open" : "%#x", code);
        text += (text.empty() ? "" : " ") + std::string(item);
    }
    return "[" + text + "]";
}
