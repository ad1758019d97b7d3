#include "sandbox/demo/DemoProgram.h"

#include "sandbox/host/SandboxHost.h"
#include "sandbox/loader/ModuleLoader.h"
#include "sandbox/rig/Rig.h"
#include "sandbox/scenario/ScenarioRunner.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <system_error>

namespace fs = std::filesystem;

namespace sandbox {

namespace {

// Takes what it is given and keeps none of it: the trace of a demo that only tells its story.
class NullBuffer final : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

} // namespace

void DemoStory::OnTitle(const std::string& title) {
    m_Out << '\n' << (m_bLinesToo ? "" : "== ") << title << (m_bLinesToo ? "" : " ==") << '\n';
    m_Chapter = title;
    ++m_nChapters;
}

void DemoStory::OnTraceRecord(const TraceRecord& record) {
    switch (record.kind) {
    case TraceKind::ChatLine:
        ++m_nChatLines;
        if (m_bLinesToo) {
            m_Out << "   chat     " << record.text << '\n';
        }
        break;
    case TraceKind::Shot:
        ++m_nPictures;
        if (m_bLinesToo) {
            m_Out << "   picture  " << record.text << '\n';
        }
        break;
    case TraceKind::Event:
        break;
    }
}

void DemoStory::Finish(int result, const fs::path& shotsDir) {
    std::error_code error;
    const std::string where = fs::absolute(shotsDir, error).lexically_normal().string();
    m_Out << '\n';
    if (result == kScenarioPassed) {
        m_Out << "The demo played to its end: ";
    } else {
        m_Out << "The demo stopped (exit " << result << ")"
              << (m_Chapter.empty() ? "" : " in \"" + m_Chapter + "\"") << ", for the reason above: ";
    }
    m_Out << m_nChapters << (m_nChapters == 1 ? " chapter, " : " chapters, ") << m_nChatLines
          << (m_nChatLines == 1 ? " chat line, " : " chat lines, ") << m_nPictures
          << (m_nPictures == 1 ? " picture" : " pictures") << " in " << where << '\n';
}

int RunDemo(const DemoSettings& settings, std::ostream& out, std::ostream& errors) {
    // Nothing plays unless the pictures and the trace have somewhere to go.
    if (const std::optional<std::string> reason = PrepareShotsDir(settings.shotsDir)) {
        errors << "demo: " << *reason << '\n';
        return kScenarioUnplayable;
    }
    std::ofstream traceFile;
    if (settings.tracePath) {
        traceFile.open(*settings.tracePath, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            errors << "demo: the trace file " << *settings.tracePath
                   << " cannot be written: " << std::strerror(errno) << '\n';
            return kScenarioUnplayable;
        }
    }
    NullBuffer nothing;
    std::ostream dropped(&nothing);
    std::ostream& trace = settings.tracePath ? traceFile : settings.traceToOutput ? out : dropped;

    // The loader outlives the host, so that the library stays mapped until the host lets go of
    // everything the module handed it.
    ModuleLoader loader;
    const bool loaded = loader.Load(settings.modulePath);
    SandboxHost host(settings.dataDir);
    // The story hears the lines of the scenario's run, up to the release it may end with.
    DemoStory story(out, !settings.traceToOutput);
    host.GetTrace().SetListener(&story);
    Rig rig(host, loaded ? loader.Entry() : nullptr, loaded ? "" : loader.Error(), trace);
    ScenarioRunner runner(settings.scenarioText, settings.scenarioFile, rig, errors);
    runner.SetServerOn();
    runner.SetShotsDir(settings.shotsDir, true);
    runner.SetTitleListener([&story, &trace](const std::string& title) {
        // The trace so far is out before the title that follows it.
        trace.flush();
        story.OnTitle(title);
    });
    if (!settings.traceToOutput) {
        out << "Playing " << settings.scenarioFile
            << " with the team server on (the full trace: --trace FILE or -v).\n";
    }
    const int result = runner.Run();
    host.GetTrace().SetListener(nullptr);
    trace.flush();
    story.Finish(result, settings.shotsDir);
    return result;
}

} // namespace sandbox
