#include "Register.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace bench {

namespace {

thread_local std::string t_Name;

// Repetitions report their minimum beside Google Benchmark's mean, median and spread: every ratio
// also at its best, when the machine is least in the way, and a peer's at its worst for us.
double Minimum(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

benchmark::internal::Benchmark* Fixed(benchmark::internal::Benchmark* benchmark) {
    benchmark->ComputeStatistics("min", Minimum);
    if (const char* iterations = std::getenv("TAVREL_BENCH_ITERATIONS")) {
        const long count = std::strtol(iterations, nullptr, 10);
        if (count > 0) {
            benchmark->Iterations(count);
        }
    }
    return benchmark;
}

} // namespace

benchmark::internal::Benchmark* Register(const std::string& name, BenchmarkBody body) {
    return Fixed(benchmark::RegisterBenchmark(name.c_str(), [name, body](benchmark::State& state) {
        t_Name = name;
        body(state);
    }));
}

benchmark::internal::Benchmark* RegisterRanged(const std::string& name, BenchmarkBody body) {
    return Fixed(benchmark::RegisterBenchmark(name.c_str(), [name, body](benchmark::State& state) {
        t_Name = name + "/" + std::to_string(state.range(0));
        body(state);
    }));
}

const std::string& CurrentName() {
    return t_Name;
}

} // namespace bench
