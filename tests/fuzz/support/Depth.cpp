#include "support/Depth.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

namespace {

// The count of each flag, in the order the first input named them.
struct Counts {
    uint64_t inputs = 0;
    std::vector<std::pair<std::string, uint64_t>> flags;
};

Counts g_Counts;

// libFuzzer ends a run with exit(), so the counts of every process of a run, the jobs of -jobs
// included, reach the file named by TAVREL_FUZZ_DEPTH: one line a process, appended.
void WriteAtExit() {
    const char* path = std::getenv("TAVREL_FUZZ_DEPTH");
    if (path == nullptr || *path == '\0') {
        return;
    }
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", DepthLine().c_str());
        std::fclose(file);
    }
}

} // namespace

void CountInput(const Depth& depth) {
    CountInput({{"team", depth.team},
                {"box", depth.box},
                {"board", depth.board},
                {"painted", depth.painted},
                {"hook", depth.hook}});
}

void CountInput(std::initializer_list<std::pair<const char*, bool>> flags) {
    static const bool registered = std::atexit(WriteAtExit) == 0;
    (void)registered;
    ++g_Counts.inputs;
    if (g_Counts.flags.empty()) {
        for (const auto& [name, reached] : flags) {
            g_Counts.flags.emplace_back(name, 0);
        }
    }
    size_t i = 0;
    for (const auto& [name, reached] : flags) {
        g_Counts.flags[i++].second += reached ? 1 : 0;
    }
}

uint64_t CountedInputs() {
    return g_Counts.inputs;
}

std::string DepthLine() {
    std::string line = "inputs=" + std::to_string(g_Counts.inputs);
    for (const auto& [name, count] : g_Counts.flags) {
        line += " " + name + "=" + std::to_string(count);
    }
    return line;
}

} // namespace fuzz
