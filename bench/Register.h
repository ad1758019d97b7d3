#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace bench {

using BenchmarkBody = std::function<void(benchmark::State&)>;

// Registers a benchmark under its name. With TAVREL_BENCH_ITERATIONS set in the environment every
// benchmark runs exactly that many iterations, once: what the instruction counts under callgrind
// want.
benchmark::internal::Benchmark* Register(const std::string& name, BenchmarkBody body);
// The same, for a benchmark that takes one range argument: its name gains "/ARG".
benchmark::internal::Benchmark* RegisterRanged(const std::string& name, BenchmarkBody body);

// The registered name of the benchmark running on this thread.
const std::string& CurrentName();

} // namespace bench
