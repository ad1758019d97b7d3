/*
 * Collects what happens during one scenario run and shapes it into a ScenarioReport. Trace records
 * wait in a pending list until the step that they belong to ends, when they are matched with the
 * step's lines and attached to the latest statement. A stop adds its line and reason, and Finish
 * adds the exit code and hands the report over, so it comes last.
 */
#include "sandbox/report/RunRecorder.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace sandbox {

RunRecorder::RunRecorder(std::string file, const std::string& text, fs::path pageDir, std::string pictures)
    : m_PageDir(std::move(pageDir)), m_Pictures(std::move(pictures)) {
    m_Report.file = std::move(file);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Drops the carriage return of a CRLF file, which getline leaves on the line. Scenario
        // line N is stored at index N - 1.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        m_SourceLines.push_back(std::move(line));
    }
}

ReportLine RunRecorder::CopyPicture(const std::string& line, const std::string& path) {
    ReportLine shown{TraceKind::Shot, line, {}, {}};
    // Counted even when the copy fails, so no number is used twice and pictures with equal file
    // names keep separate copies.
    ++m_nPictures;
    const std::string number = std::to_string(m_nPictures);
    // Pads the number to three digits: 7 becomes "007", while 1234 gets no zeros, because the min
    // keeps the subtraction from wrapping below zero.
    const std::string name = m_Pictures + "/" + std::string(3 - std::min<size_t>(3, number.size()), '0') +
                             number + "-" + fs::path(path).filename().string();
    // With an error code the filesystem calls report a failure here instead of throwing, so a
    // picture that cannot be copied costs only its image and the run goes on.
    std::error_code error;
    fs::create_directories(m_PageDir / m_Pictures, error);
    if (!error) {
        fs::copy_file(path, m_PageDir / name, fs::copy_options::overwrite_existing, error);
    }
    if (error) {
        shown.pictureError = "the picture cannot be copied beside the report: " + error.message();
    } else {
        shown.picture = name;
    }
    return shown;
}

void RunRecorder::OnTraceRecord(const TraceRecord& record) {
    if (record.kind == TraceKind::Shot) {
        m_Pending.push_back(CopyPicture(std::string(record.line), std::string(record.text)));
        return;
    }
    m_Pending.push_back(ReportLine{record.kind, std::string(record.line), {}, {}});
}

void RunRecorder::OnStatement(int line) {
    ReportStatement statement;
    statement.line = line;
    if (line >= 1 && static_cast<size_t>(line) <= m_SourceLines.size()) {
        statement.source = m_SourceLines[static_cast<size_t>(line) - 1];
    }
    m_Report.statements.push_back(std::move(statement));
}

void RunRecorder::OnStepEnd(int line, const std::vector<std::string>& lines) {
    // The step's lines are the records heard since the last step, in order, with the result lines
    // that went straight to the step among them.
    std::vector<ReportLine> shown;
    size_t next = 0;
    for (const std::string& text : lines) {
        // A match keeps the record's kind and picture; any other line becomes a plain event. With
        // pending A, B and lines A, x, B, only x is made anew.
        if (next < m_Pending.size() && m_Pending[next].line == text) {
            shown.push_back(std::move(m_Pending[next++]));
        } else {
            shown.push_back(ReportLine{TraceKind::Event, text, {}, {}});
        }
    }
    m_Pending.clear();
    // A step for a line that is not the latest statement's gets a statement of its own. This must
    // happen before the reference below is taken, as adding to the vector can move its elements.
    if (m_Report.statements.empty() || m_Report.statements.back().line != line) {
        OnStatement(line);
    }
    ReportStatement& statement = m_Report.statements.back();
    statement.step = true;
    // Appends, so several steps ended by one statement add up in order.
    statement.lines.insert(statement.lines.end(), std::make_move_iterator(shown.begin()),
                           std::make_move_iterator(shown.end()));
}

void RunRecorder::OnStop(int line, int /*code*/, const std::string& message) {
    m_Report.stopLine = line;
    m_Report.stopReason = message;
}

ScenarioReport RunRecorder::Finish(int result) {
    m_Report.result = result;
    // Moves the report out, so the recorder has nothing dependable to give on a second call.
    return std::move(m_Report);
}

} // namespace sandbox
