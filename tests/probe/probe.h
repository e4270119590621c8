// kst_probe.exe runs one named scenario of the program's code in a process
// of its own, for what ends the process (exit codes, fatal boxes) or needs
// a fresh one. Scenarios register themselves:
//
//   KST_PROBE(FatalErrorShowsBox) { FatalError("x"); }
//
// and run as `kst_probe.exe FatalErrorShowsBox [args...]`; the process's exit
// code is the scenario's result. The scenario sees its extra arguments.
// A scenario sits beside the test that starts it and asserts on what it
// reports, in a file named for that test's: wine/messages_probe.cpp holds
// those of wine/messages_test.cpp.
#pragma once

struct ProbeScenario {
    ProbeScenario(const char *name, int (*run)(int argc, char **argv));
};

#define KST_PROBE(name)                                   \
    static int Probe_##name(int argc, char **argv);       \
    static ProbeScenario ProbeRegistration_##name(#name, Probe_##name); \
    static int Probe_##name(int argc, char **argv)

// From here on every box the program asks for is still shown, and its
// caption, text and style (in hex) are first appended to file as one line
// "caption|text|0xstyle": the style of a box that ends the process is seen
// nowhere else.
void RecordBoxStyles(const char *file);
