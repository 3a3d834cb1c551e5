// The main shared by the benchmark programs: they run with the core and the
// math scratch storage up, as the program body has them.

#include <benchmark/benchmark.h>

#include "Core_Initializer.h"
#include "Math_Scratch.h"

int main(int argc, char** argv)
{
    Core::Initializer core;
    Math::InitializeScratch();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Math::ShutdownScratch();
    return 0;
}
