// The clock of the benchmark programs: microseconds from the performance
// counter, and one line appended to a results file per measured step.
#pragma once
#include <windows.h>
#include <stdio.h>

static inline long long NowMicros()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return (long long)(now.QuadPart * 1000000.0 / (double)frequency.QuadPart);
}

static inline void AppendMicros(const char *path, long long micros)
{
    FILE *file = fopen(path, "a");
    if (!file)
        return;
    fprintf(file, "%lld\n", micros);
    fclose(file);
}
