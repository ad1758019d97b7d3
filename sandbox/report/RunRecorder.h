#pragma once

#include "sandbox/report/ReportWriter.h"
#include "sandbox/scenario/ScenarioRunner.h"
#include "sandbox/trace/Trace.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sandbox {

// Builds the report of one scenario as it plays: it hears the trace's records and the runner's
// statements, steps and stop. Each picture is copied beside the page as it is taken, so that a
// later picture written to the same file does not replace it.
class RunRecorder final : public ITraceListener, public IRunListener {
public:
    // `pictures` is the folder the copies go to, named relative to `pageDir`.
    RunRecorder(std::string file, const std::string& text, std::filesystem::path pageDir,
                std::string pictures);

    void OnTraceRecord(const TraceRecord& record) override;
    void OnStatement(int line) override;
    void OnStepEnd(int line, const std::vector<std::string>& lines) override;
    void OnStop(int line, int code, const std::string& message) override;

    // The report, with the run's exit code.
    ScenarioReport Finish(int result);

private:
    ReportLine CopyPicture(const std::string& line, const std::string& path);

    ScenarioReport m_Report;
    std::vector<std::string> m_SourceLines;
    std::filesystem::path m_PageDir;
    std::string m_Pictures;
    int m_nPictures = 0;
    // The records since the last step ended, each as the report will show it.
    std::vector<ReportLine> m_Pending;
};

} // namespace sandbox
