/*
 * Builds the HTML of a run as strings: a page for one scenario, and an index table over several.
 * Both pages open with the same head and inline style, and text that comes from a run passes
 * through EscapeHtml before it enters the markup. The exit code of a run picks its CSS class, its
 * wording and its place in the index. The two pages meet at the `#stop` anchor: ScenarioPage puts
 * it on the statement that stopped, or on the reason block when no statement did, and IndexPage
 * links its reasons there.
 */
#include "sandbox/report/ReportWriter.h"

#include "sandbox/scenario/ScenarioRunner.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace sandbox {

namespace {

// A dump longer than this is folded, so that the steps around it stay in view.
constexpr size_t kFoldedLines = 8;

constexpr const char* kStyle = R"(<style>
body { font-family: sans-serif; margin: 1.5em; color: #222; background: #fafafa; }
h1 { font-size: 1.3em; }
.result { display: inline-block; padding: 0.1em 0.6em; border-radius: 0.3em; color: #fff; }
.passed { background: #2e7d32; } .failed { background: #c62828; } .unplayable { background: #6d4c41; }
table { border-collapse: collapse; }
td, th { padding: 0.3em 0.8em; border-bottom: 1px solid #ddd; text-align: left; vertical-align: top; }
.statement { margin: 0.4em 0; padding: 0.3em 0.6em; border-left: 4px solid #bbb; background: #fff; }
.statement.step { border-left-color: #1565c0; }
.statement.stopped { border-left-color: #c62828; background: #ffebee; }
.against { color: #c62828; margin-left: 0.8em; font-style: italic; }
.source { font-family: monospace; white-space: pre-wrap; }
.where { color: #777; margin-right: 0.8em; display: inline-block; min-width: 2.5em; text-align: right; font-family: monospace; }
.mark { font-weight: bold; color: #c62828; margin-left: 0.8em; }
.lines { margin: 0.3em 0 0.2em 1.5em; font-family: monospace; }
.line { white-space: pre-wrap; }
.chat { color: #6a1b9a; font-weight: bold; } .send { color: #1565c0; } .box { color: #ef6c00; }
.post { color: #00838f; } .server { color: #558b2f; } .shot { color: #555; }
pre.reason { background: #fff; border: 1px solid #c62828; padding: 0.5em; white-space: pre-wrap; }
img { display: block; margin: 0.3em 0; border: 1px solid #999; max-width: 100%; }
</style>
)";

// The names returned are class rules in kStyle, so the two change together. A code that is neither
// passed nor failed counts as unplayable, whatever its value.
const char* ResultClass(int result) {
    return result == kScenarioPassed ? "passed" : result == kExpectationFailed ? "failed" : "unplayable";
}

const char* ResultText(int result) {
    return result == kScenarioPassed      ? "passed"
           : result == kExpectationFailed ? "failed"
                                          : "could not be played";
}

// The class of a trace line: its kind, and for other lines the call word that starts it.
const char* LineClass(const ReportLine& line) {
    switch (line.kind) {
    case TraceKind::ChatLine:
        return "chat";
    case TraceKind::Shot:
        return "shot";
    case TraceKind::Event:
        break;
    }
    // Without a space, find gives npos and substr keeps the whole line, so a line of a single word
    // is still classed by that word.
    const std::string_view word = std::string_view(line.line).substr(0, line.line.find(' '));
    if (word == "send") {
        return "send";
    }
    if (word == "box") {
        return "box";
    }
    if (word == "post" || word == "command" || word == "show") {
        return "post";
    }
    if (word == "server") {
        return "server";
    }
    // kStyle has no rule for this class, so such a line keeps the plain look.
    return "event";
}

void Head(std::ostringstream& out, const std::string& title) {
    out << "<!DOCTYPE html>\n<html lang=\"zh\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
        << EscapeHtml(title) << "</title>\n"
        << kStyle << "</head>\n<body>\n";
}

void Lines(std::ostringstream& out, const std::vector<ReportLine>& lines) {
    out << "<div class=\"lines\">\n";
    for (const ReportLine& line : lines) {
        out << "<div class=\"line " << LineClass(line) << "\">" << EscapeHtml(line.line) << "</div>\n";
        // A copied picture wins over an error; a line with neither is text alone.
        if (!line.picture.empty()) {
            out << "<img src=\"" << EscapeHtml(line.picture) << "\" alt=\"" << EscapeHtml(line.line)
                << "\">\n";
        } else if (!line.pictureError.empty()) {
            out << "<div class=\"mark\">" << EscapeHtml(line.pictureError) << "</div>\n";
        }
    }
    out << "</div>\n";
}

// The index's order: failed, could not be played, passed.
int ResultRank(int result) {
    // IndexPage also uses the rank as an index into its three counts, so it has to stay within 0
    // to 2.
    return result == kExpectationFailed ? 0 : result == kScenarioPassed ? 2 : 1;
}

std::string FirstLine(const std::string& text) {
    // Text without a newline comes back whole, as find then gives npos.
    return text.substr(0, text.find('\n'));
}

// A reason said of a line, which 0 is not: a stop before the first statement.
std::string AtLine(int line, const std::string& reason) {
    return line == 0 ? reason : "line " + std::to_string(line) + ": " + reason;
}

// The folder, ending in '/', that every row's file is in; empty when they share none.
std::string SharedFolder(const std::vector<ReportIndexEntry>& entries) {
    if (entries.empty()) {
        return "";
    }
    std::string_view shared = entries.front().file;
    for (const ReportIndexEntry& entry : entries) {
        // Both ends are passed, so a path shorter than the prefix so far ends the comparison
        // instead of being read past.
        const auto differ = std::mismatch(shared.begin(), shared.end(), entry.file.begin(), entry.file.end());
        shared = shared.substr(0, static_cast<size_t>(differ.first - shared.begin()));
    }
    // The common prefix can end in the middle of a name, so it is cut back to its last slash:
    // "a/b/one" and "a/b/on/two" share "a/b/on", which gives "a/b/". With a single entry the
    // prefix is its whole path, and the result is the folder it is in.
    const size_t slash = shared.rfind('/');
    return slash == std::string_view::npos ? "" : std::string(shared.substr(0, slash + 1));
}

// A stop's reason as `run` wrote it, "FILE:LINE: REASON", without the file the row names. A path
// that gave no scenario is a row of its reason alone.
std::string ReasonOf(const ReportIndexEntry& entry) {
    const std::string& reason = entry.reason;
    if (reason == entry.file) {
        return "";
    }
    // The colon is part of the test, so a reason that starts with a longer path is not cut.
    if (!reason.starts_with(entry.file + ":")) {
        return reason;
    }
    std::string_view rest = std::string_view(reason).substr(entry.file.size() + 1);
    const size_t digits = rest.find_first_not_of("0123456789");
    if (digits != 0 && digits <= 9 && rest.substr(digits).starts_with(": ")) {
        return "line " + std::string(rest.substr(0, digits)) + ": " + std::string(rest.substr(digits + 2));
    }
    // No line number followed the file: "a/b: no box" leaves " no box", and the space goes.
    while (rest.starts_with(' ')) {
        rest.remove_prefix(1);
    }
    return std::string(rest);
}

bool IsDump(const std::string& source) {
    const size_t first = source.find_first_not_of(" \t");
    // The five characters include the space, so a bare "dump" or a longer word such as "dumps"
    // does not count. Testing for npos first keeps compare from throwing on a blank line.
    return first != std::string::npos && source.compare(first, 5, "dump ") == 0;
}

} // namespace

// Works in one pass over the input, so the ampersands it writes are not escaped again. Both quote
// characters are replaced because the pages also put text inside quoted attributes. Other bytes
// are copied as they are, which leaves UTF-8 text intact for the charset Head declares.
std::string EscapeHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string ScenarioPage(const ScenarioReport& report, const std::string& indexHref) {
    std::ostringstream out;
    Head(out, report.file);
    if (!indexHref.empty()) {
        out << "<p><a href=\"" << EscapeHtml(indexHref) << "\">all scenarios</a></p>\n";
    }
    out << "<h1>" << EscapeHtml(report.file) << " <span class=\"result " << ResultClass(report.result)
        << "\">" << ResultText(report.result) << "</span></h1>\n";
    // A stop names the line of the statement that made it; the last one so named is it.
    size_t stopped = report.statements.size();
    // The index one past the last statement stands for "none", here and for `against`, so the
    // comparisons in the loop below simply never match. The search does not end at the first hit:
    // a line played three times has three entries, and the last of them is the one marked.
    if (report.result != kScenarioPassed) {
        for (size_t i = 0; i < report.statements.size(); ++i) {
            if (report.statements[i].line == report.stopLine) {
                stopped = i;
            }
        }
    }
    // The link shows just the first line of the reason; the whole text stands at the statement it
    // leads to.
    if (stopped < report.statements.size()) {
        out << "<p class=\"first\"><a href=\"#stop\">"
            << EscapeHtml(AtLine(report.stopLine, FirstLine(report.stopReason))) << "</a></p>\n";
    }
    // A failed expectation was matched against the lines of the last step before it.
    size_t against = report.statements.size();
    if (report.result == kExpectationFailed) {
        // Looks only at statements before the stop: with steps at indexes 1 and 3 and the stop at
        // 4, `against` ends as 3. If no statement matched the stop, `stopped` is the size and the
        // whole list is searched.
        for (size_t i = 0; i < stopped; ++i) {
            if (report.statements[i].step) {
                against = i;
            }
        }
    }
    // A stop that no statement played is what the page starts with (a line that cannot be lexed
    // stops the run before any plays).
    if (report.result != kScenarioPassed && stopped == report.statements.size()) {
        // Takes the `stop` id that no statement will carry, so links from the index still land.
        // The two cases exclude each other, which keeps the id unique on the page.
        out << "<pre class=\"reason\" id=\"stop\">" << EscapeHtml(AtLine(report.stopLine, report.stopReason))
            << "</pre>\n";
    }
    for (size_t i = 0; i < report.statements.size(); ++i) {
        const ReportStatement& statement = report.statements[i];
        const bool isStop = i == stopped;
        out << "<div class=\"statement" << (statement.step ? " step" : "") << (isStop ? " stopped" : "")
            << '"' << (isStop ? " id=\"stop\"" : "") << ">\n<span class=\"where\">";
        if (statement.line != 0) {
            out << statement.line;
        }
        out << "</span><span class=\"source\">"
            << EscapeHtml(statement.line == 0 ? "(not a line of the file)" : statement.source) << "</span>";
        if (isStop) {
            out << "<span class=\"mark\">" << (report.result == kExpectationFailed ? "failed" : "stopped")
                << "</span>";
        }
        if (i == against) {
            out << "<span class=\"against\">the lines the failed expectation was matched against</span>";
        }
        out << '\n';
        // A dump of 8 lines stays open and one of 9 is folded. Other statements show their lines
        // however many there are.
        if (statement.lines.size() > kFoldedLines && IsDump(statement.source)) {
            out << "<details><summary>" << statement.lines.size() << " lines</summary>\n";
            Lines(out, statement.lines);
            out << "</details>\n";
        } else if (!statement.lines.empty()) {
            Lines(out, statement.lines);
        }
        if (isStop) {
            out << "<pre class=\"reason\">" << EscapeHtml(report.stopReason) << "</pre>\n";
        }
        out << "</div>\n";
    }
    out << "</body>\n</html>\n";
    return out.str();
}

std::string IndexPage(const std::vector<ReportIndexEntry>& entries, double seconds) {
    std::ostringstream out;
    Head(out, "Scenarios");
    // Indexed by ResultRank: 0 failed, 1 could not be played, 2 passed.
    int counts[3] = {0, 0, 0};
    for (const ReportIndexEntry& entry : entries) {
        ++counts[ResultRank(entry.result)];
    }
    out << "<h1>" << entries.size() << (entries.size() == 1 ? " scenario: " : " scenarios: ") << counts[2]
        << " passed, " << counts[0] << " failed, " << counts[1] << " could not be played, in " << std::fixed
        << std::setprecision(2) << seconds << " s</h1>\n";
    const std::string folder = SharedFolder(entries);
    if (!folder.empty()) {
        out << "<p>in <span class=\"source\">" << EscapeHtml(folder) << "</span></p>\n";
    }
    out << "<table>\n<tr><th>result</th><th>scenario</th><th>why</th></tr>\n";
    // Pointers are sorted instead of entries, so the caller's list keeps its order and nothing is
    // copied.
    std::vector<const ReportIndexEntry*> rows;
    for (const ReportIndexEntry& entry : entries) {
        rows.push_back(&entry);
    }
    // The sort has to be stable, since rows of equal rank are to stay in the order played: passed,
    // failed, unplayable, failed becomes the second, fourth, third and first entry.
    std::stable_sort(rows.begin(), rows.end(), [](const ReportIndexEntry* a, const ReportIndexEntry* b) {
        return ResultRank(a->result) < ResultRank(b->result);
    });
    for (const ReportIndexEntry* entry : rows) {
        // SharedFolder's result is a prefix of every entry's file, so this position is never past
        // the end.
        const std::string file = entry->file.substr(folder.size());
        const std::string reason = entry->result == kScenarioPassed ? "" : ReasonOf(*entry);
        out << "<tr><td><span class=\"result " << ResultClass(entry->result) << "\">"
            << ResultText(entry->result) << "</span></td><td>";
        // Without a page there is nothing to link to, so file and reason are plain text. Each
        // branch closes the scenario cell and opens the one for the reason; the shared line below
        // closes that.
        if (entry->page.empty()) {
            out << EscapeHtml(file) << "</td><td class=\"source\">" << EscapeHtml(reason);
        } else {
            out << "<a href=\"" << EscapeHtml(entry->page) << "\">" << EscapeHtml(file)
                << "</a></td><td class=\"source\">";
            // An empty reason, as on a passed row, gets no link: a passed scenario's page has no
            // `#stop` to lead to.
            if (!reason.empty()) {
                out << "<a href=\"" << EscapeHtml(entry->page) << "#stop\">" << EscapeHtml(reason) << "</a>";
            }
        }
        out << "</td></tr>\n";
    }
    out << "</table>\n</body>\n</html>\n";
    return out.str();
}

} // namespace sandbox
