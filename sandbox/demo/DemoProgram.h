#pragma once

#include "sandbox/host/Trace.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace sandbox {

struct DemoSettings {
    // The demo scenario: its file name and its text.
    std::string scenarioFile;
    std::string scenarioText;
    std::string modulePath;
    std::string dataDir;
    std::string shotsDir; // made when it is missing
};

// What the demo lists when it ends: the chat lines the module showed and the pictures written,
// each in the order it happened, heard from the trace as its lines are added.
class DemoSummary final : public ITraceListener {
public:
    void OnTraceRecord(const TraceRecord& record) override;

    const std::vector<std::string>& ChatLines() const { return m_ChatLines; }
    const std::vector<std::string>& Shots() const { return m_Shots; }

    // The chat lines, then the pictures' folder and every picture relative to it.
    void Print(std::ostream& out, const std::filesystem::path& shotsDir) const;

private:
    std::vector<std::string> m_ChatLines;
    std::vector<std::string> m_Shots;
};

// `tavrel-sandbox demo`: the module loaded, the team server on and the demo scenario played, its
// trace written to `trace` and the reason of a stop to `errors`; then the summary on `trace`. The
// scenario's exit code.
int RunDemo(const DemoSettings& settings, std::ostream& trace, std::ostream& errors);

} // namespace sandbox
