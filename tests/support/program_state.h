// Puts every process-wide variable of the program back to its value at
// program start, so that tests in one process do not see each other.
#pragma once
#include <stddef.h>
#include <string.h>

void ResetProgramState();

// One process-wide variable (a record or a seam) and the value it starts
// from, which a reset copies back.
struct StartValue {
    void *Variable;
    const void *Initial;
    size_t Size;
};
template <class T>
constexpr StartValue StartValueOf(T &variable, const T &initial)
{
    return {&variable, &initial, sizeof(T)};
}

// Each part of the test support registers the variables it resets, and
// what must be done before they are overwritten:
//   static StateReset reset(MyStartValues, CloseWhatIsOpen);
// in a file of tests/support, which every test program links whole.
struct StateReset {
    template <size_t N>
    StateReset(const StartValue (&values)[N], void (*before)() = nullptr) : StateReset(values, N, before)
    {
    }
    StateReset(const StartValue *values, size_t count, void (*before)());
};
