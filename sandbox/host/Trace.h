#pragma once

#include <string>
#include <vector>

namespace sandbox {

// The lines of what the module did, one event a line, collected per step.
class Trace {
public:
    void Add(std::string line);
    // The lines added since the last call, in order; clears them.
    std::vector<std::string> TakeStep();
    const std::vector<std::string>& Pending() const { return m_Pending; }

    // While disabled the services still do their work but format and keep no line, so that a
    // caller can count the module's own heap allocations.
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    bool Enabled() const { return m_bEnabled; }

private:
    std::vector<std::string> m_Pending;
    bool m_bEnabled = true;
};

} // namespace sandbox
