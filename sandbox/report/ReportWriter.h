#pragma once

#include "sandbox/trace/Trace.h"

#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

// One line of a step as the report shows it. A picture's line names the copy beside the page
// (`picture`, relative to the page) or why there is none (`pictureError`).
struct ReportLine {
    TraceKind kind = TraceKind::Event;
    std::string line;
    std::string picture;
    std::string pictureError;
};

// A statement of the scenario with the lines of the step it ended, if it was one.
struct ReportStatement {
    int line = 0;
    std::string source; // the statement's line in the file, as written
    bool step = false;
    std::vector<ReportLine> lines;
};

// What a page tells of one scenario: its statements in the order they played, and how it ended.
struct ScenarioReport {
    std::string file;
    int result = 0;   // the exit code of the run
    int stopLine = 0; // the line the stop names; 0 for none or a stop before the first statement
    std::string stopReason;
    std::vector<ReportStatement> statements;
};

// A row of the index of a run over several scenarios; `page` is empty when the scenario left none.
struct ReportIndexEntry {
    std::string file;
    int result = 0;
    std::string reason;
    std::string page;
};

std::string EscapeHtml(std::string_view text);

// The page of one scenario; `indexHref` links back to the index when it is not empty. The file is
// named once, at the top; statements show their line. The statement that stopped the run is the
// page's `#stop`, and a link to it follows the title.
std::string ScenarioPage(const ScenarioReport& report, const std::string& indexHref);

// The index of a run over several scenarios that took `seconds`: the count at the top, then a row
// for each, those that failed first and those that passed last, each in the order played. A row
// links to its page and a stop's reason to the statement that stopped. The folder the scenarios
// share is said once, above the rows.
std::string IndexPage(const std::vector<ReportIndexEntry>& entries, double seconds);

} // namespace sandbox
