/*
 * Wraps a benchmark body so that its name is noted for the running thread before the body starts,
 * which is where CurrentName gets its answer, and fixes the iteration count when the environment
 * asks for one.
 */
#include "Register.h"

#include <cstdlib>

namespace bench {

namespace {

thread_local std::string t_Name;

benchmark::internal::Benchmark* Fixed(benchmark::internal::Benchmark* benchmark) {
    if (const char* iterations = std::getenv("TAVREL_BENCH_ITERATIONS")) {
        const long count = std::strtol(iterations, nullptr, 10);
        // Text that is no number reads as 0 and, like a negative count, leaves the choice to the
        // library.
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
