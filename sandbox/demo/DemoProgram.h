#pragma once

#include "sandbox/program/ProgramSettings.h"
#include "sandbox/trace/Trace.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>

namespace sandbox {

// The demo scenario is the program's file; the full trace goes nowhere without a trace path.
struct DemoSettings : ProgramSettings {
    explicit DemoSettings(ProgramSettings common) : ProgramSettings(std::move(common)) {}

    bool traceToOutput = false; // the full trace on the output, in place of the story
};

// The story the demo tells as it plays: each chapter's title as it starts, then the chat lines the
// module shows and the pictures written, each as it happens, and a closing line with the counts.
class DemoStory final : public ITraceListener {
public:
    // With `linesToo` false only the titles and the closing line are told, for an output that
    // carries the trace itself.
    explicit DemoStory(std::ostream& out, bool linesToo = true) : m_Out(out), m_bLinesToo(linesToo) {}

    void OnTitle(const std::string& title);
    void OnTraceRecord(const TraceRecord& record) override;
    // The closing line: how far the demo came and where its pictures are.
    void Finish(int result, const std::filesystem::path& shotsDir);

    int Chapters() const { return m_nChapters; }
    int ChatLines() const { return m_nChatLines; }
    int Pictures() const { return m_nPictures; }

private:
    std::ostream& m_Out;
    bool m_bLinesToo;
    std::string m_Chapter;
    int m_nChapters = 0;
    int m_nChatLines = 0;
    int m_nPictures = 0;
};

// `tavrel-sandbox demo`: the module loaded, the team server on and the demo scenario played. The
// story goes to `out` (or, with traceToOutput, the full trace with the chapters' titles between
// its steps), the full trace to the trace file when there is one, and the reason of a stop to
// `errors`. The scenario's exit code; 2 when the pictures' folder or the trace file cannot be
// written, with nothing played.
int RunDemo(const DemoSettings& settings, std::ostream& out, std::ostream& errors);

} // namespace sandbox
