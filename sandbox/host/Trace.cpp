/*
 * Gathers lines in m_Pending while tracing is on; TakeStep swaps the whole list out without
 * copying the text.
 */
#include "sandbox/host/Trace.h"

#include <utility>

namespace sandbox {

void Trace::Add(std::string line) {
    if (m_bEnabled) {
        m_Pending.push_back(std::move(line));
    }
}

std::vector<std::string> Trace::TakeStep() {
    std::vector<std::string> lines;
    lines.swap(m_Pending);
    return lines;
}

} // namespace sandbox
