#include "support/Depth.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

struct Counts {
    uint64_t inputs = 0;
    uint64_t team = 0;
    uint64_t box = 0;
    uint64_t board = 0;
    uint64_t painted = 0;
    uint64_t hook = 0;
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
    static const bool registered = std::atexit(WriteAtExit) == 0;
    (void)registered;
    ++g_Counts.inputs;
    g_Counts.team += depth.team ? 1 : 0;
    g_Counts.box += depth.box ? 1 : 0;
    g_Counts.board += depth.board ? 1 : 0;
    g_Counts.painted += depth.painted ? 1 : 0;
    g_Counts.hook += depth.hook ? 1 : 0;
}

uint64_t CountedInputs() {
    return g_Counts.inputs;
}

std::string DepthLine() {
    char line[256];
    std::snprintf(
        line, sizeof(line), "inputs=%llu team=%llu box=%llu board=%llu painted=%llu hook=%llu",
        static_cast<unsigned long long>(g_Counts.inputs), static_cast<unsigned long long>(g_Counts.team),
        static_cast<unsigned long long>(g_Counts.box), static_cast<unsigned long long>(g_Counts.board),
        static_cast<unsigned long long>(g_Counts.painted), static_cast<unsigned long long>(g_Counts.hook));
    return line;
}

} // namespace fuzz
