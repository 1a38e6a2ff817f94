// The benchmarks' main: the heap set up as the game's own executable sets it up (huge pages,
// see platform/system/HugePages.h), then Google Benchmark's usual run.
#include <benchmark/benchmark.h>

#include "platform/system/HugePages.h"

int main(int argc, char** argv) {
    platform::UseHugePagesForTheHeap(argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
