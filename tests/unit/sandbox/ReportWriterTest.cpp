// The run report: a scenario's statements with their steps' lines and pictures, as a page that a
// browser reads as written.

#include "sandbox/report/ReportWriter.h"
#include "sandbox/report/RunRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Whether the page's elements nest: every tag closed in order, but the void ones, and no '<' or
// '&' outside a tag or an entity (text that was not escaped).
::testing::AssertionResult WellFormed(const std::string& html) {
    // Tags that are never closed, so they do not go on the stack. The doctype is here because it
    // is written like a tag.
    static const std::vector<std::string> kVoid = {"meta", "img", "br", "!DOCTYPE"};
    std::vector<std::string> open;
    for (size_t i = 0; i < html.size(); ++i) {
        if (html[i] == '&') {
            const size_t end = html.find(';', i);
            // The longest entity the page is expected to use, &quot;, has its semicolon 5 places
            // after the '&'. A distance above 6 means the semicolon belongs to later text and the
            // '&' was not escaped.
            if (end == std::string::npos || end - i > 6) {
                return ::testing::AssertionFailure() << "a bare '&' at " << i;
            }
            continue;
        }
        if (html[i] != '<') {
            continue;
        }
        const size_t end = html.find('>', i);
        if (end == std::string::npos) {
            return ::testing::AssertionFailure() << "a tag left open at " << i;
        }
        const std::string tag = html.substr(i + 1, end - i - 1);
        // The search above stops at the next '>', so a '<' before it shows that a tag was not
        // finished or that text slipped in raw.
        if (tag.find('<') != std::string::npos) {
            return ::testing::AssertionFailure() << "a '<' inside the tag at " << i;
        }
        // Quotes in an attribute are escaped, so a tag holds an even count of them.
        if (std::count(tag.begin(), tag.end(), '"') % 2 != 0) {
            return ::testing::AssertionFailure() << "unbalanced quotes in <" << tag << ">";
        }
        // Skips a leading slash and stops at the first space, so both "/div" and "div class=..."
        // give "div". Without a space the count is huge, and substr cuts it to the end of the tag.
        const std::string name = tag.substr(tag[0] == '/', tag.find_first_of(" >", 0) - (tag[0] == '/'));
        if (tag[0] == '/') {
            if (open.empty() || open.back() != name) {
                return ::testing::AssertionFailure()
                       << "</" << name << "> closes <" << (open.empty() ? "nothing" : open.back()) << ">";
            }
            open.pop_back();
        } else if (std::find(kVoid.begin(), kVoid.end(), name) == kVoid.end()) {
            open.push_back(name);
        }
        // Continues at the '>', and the loop's increment then steps past it, so the inside of a
        // tag is not read as text.
        i = end;
    }
    if (!open.empty()) {
        return ::testing::AssertionFailure() << "<" << open.back() << "> never closed";
    }
    return ::testing::AssertionSuccess();
}

sandbox::ScenarioReport FailedReport() {
    sandbox::ScenarioReport report;
    report.file = "a<&>.scn";
    report.result = sandbox::kExpectationFailed;
    report.stopLine = 3;
    // Two lines on purpose: the link at the top shows only the first, while the block at the
    // statement shows both.
    report.stopReason = "expectation not met: expect line \"<b>\"\n  no trace line matches it";
    report.statements.push_back({1, "start", true, {{sandbox::TraceKind::Event, "create 1", {}, {}}}});
    report.statements.push_back(
        {2,
         "shot a&b.png",
         true,
         {{sandbox::TraceKind::ChatLine, "line \"<b>石头'说\"", {}, {}},
          {sandbox::TraceKind::Shot, "shot shots/a&b.png", "index-pictures/001-a&b.png", {}}}});
    report.statements.push_back({3, "expect line \"<b>\"", false, {}});
    return report;
}

TEST(ReportWriter, EscapesEveryTextAndNestsItsElements) {
    EXPECT_EQ(sandbox::EscapeHtml("<a href=\"x\">&'</a>"),
              "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;");
    const std::string page = sandbox::ScenarioPage(FailedReport(), "index.html");
    EXPECT_TRUE(WellFormed(page));
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("<title>a&lt;&amp;&gt;.scn</title>"), std::string::npos);
    EXPECT_NE(page.find("line &quot;&lt;b&gt;石头&#39;说&quot;"), std::string::npos);
    // The page's own markup has no b element, so a raw "<b>" could only come from the report's
    // text.
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"index.html\">"), std::string::npos);
}

TEST(ReportWriter, MarksTheFailedStatementWithItsReasonAndShowsPicturesWhereTaken) {
    // An empty index name means that this page is itself the index, so it has no link back.
    const std::string page = sandbox::ScenarioPage(FailedReport(), "");
    // The one statement marked is the expectation at line 3, and the reason follows it.
    const size_t marked = page.find("class=\"statement stopped\"");
    ASSERT_NE(marked, std::string::npos);
    // The class attribute is 25 characters long, so starting 30 further on passes the match itself
    // and would find only a second marked statement.
    EXPECT_EQ(page.find("stopped", marked + 30), std::string::npos);
    EXPECT_EQ(page.find("<span class=\"where\">3</span>"), page.find("<span class=\"where\">", marked));
    const size_t reason = page.find("<pre class=\"reason\">", marked);
    ASSERT_NE(reason, std::string::npos);
    // The search from the mark must end where the first reason block was found, so that block
    // holds exactly this text, with its line break and both lines.
    EXPECT_EQ(page.find("<pre class=\"reason\">expectation not met: expect line &quot;&lt;b&gt;&quot;\n  no "
                        "trace line matches it</pre>",
                        marked),
              reason);
    // The page's one anchor is that statement, and a link to it follows the title.
    EXPECT_EQ(page.find(" id="), marked + 25);
    EXPECT_EQ(page.find("id=\"stop\""), page.rfind(" id=") + 1);
    const size_t first = page.find("<a href=\"#stop\">line 3: expectation not met: expect line "
                                   "&quot;&lt;b&gt;&quot;</a>");
    EXPECT_LT(page.find("</h1>"), first);
    // The class is matched without its closing quote, so this finds the first statement whether or
    // not it is marked.
    EXPECT_LT(first, page.find("class=\"statement"));
    // The file is named once on the page (and in its title); its statements show their lines only.
    const size_t body = page.find("<body>");
    EXPECT_NE(page.find("a&lt;&amp;&gt;.scn", body), std::string::npos);
    EXPECT_EQ(page.find("a&lt;&amp;&gt;.scn", page.find("a&lt;&amp;&gt;.scn", body) + 1), std::string::npos);
    // The picture sits in its step, after its line, before the next statement.
    const size_t shotLine = page.find("<div class=\"line shot\">shot shots/a&amp;b.png</div>");
    const size_t picture = page.find("<img src=\"index-pictures/001-a&amp;b.png\"");
    ASSERT_NE(shotLine, std::string::npos);
    ASSERT_NE(picture, std::string::npos);
    EXPECT_LT(shotLine, picture);
    EXPECT_LT(picture, marked);
    EXPECT_NE(page.find("<div class=\"line chat\">"), std::string::npos);
    // The lines it was matched against are those of the step at line 2, the last before it.
    const size_t against = page.find("<span class=\"against\">");
    ASSERT_NE(against, std::string::npos);
    EXPECT_EQ(page.rfind("<span class=\"where\">", against), page.find("<span class=\"where\">2</span>"));
    EXPECT_EQ(page.find("<span class=\"against\">", against + 1), std::string::npos);
    EXPECT_EQ(page.find("<a href=\"index"), std::string::npos) << "a single scenario's page is the index";

    // A stop before any statement (a line that cannot be lexed) is shown all the same.
    sandbox::ScenarioReport early;
    early.file = "b.scn";
    early.result = sandbox::kScenarioUnplayable;
    early.stopLine = 7;
    early.stopReason = "unknown statement 'x'";
    const std::string earlyPage = sandbox::ScenarioPage(early, "");
    EXPECT_TRUE(WellFormed(earlyPage));
    // The offset 6 is the length of "</h1>" and its line break, so the block must start right
    // after the title.
    EXPECT_EQ(earlyPage.find("<pre class=\"reason\" id=\"stop\">line 7: unknown statement &#39;x&#39;</pre>"),
              earlyPage.find("</h1>\n") + 6)
        << "the stop is what the page starts with";
    EXPECT_NE(earlyPage.find("could not be played"), std::string::npos);
}

TEST(ReportWriter, FoldsLongDumpsAndIndexesEachScenario) {
    // Both statements get nine lines, and only the first is a dump. Folding therefore has to
    // depend on the statement and not on the number of lines alone.
    sandbox::ScenarioReport report;
    report.file = "d.scn";
    report.statements.push_back({1, "dump board", true, {}});
    report.statements.push_back({2, "recv TeamInfo", true, {}});
    for (int i = 0; i < 9; ++i) {
        report.statements[0].lines.push_back(
            {sandbox::TraceKind::Event, "  paint " + std::to_string(i), {}, {}});
        report.statements[1].lines.push_back(
            {sandbox::TraceKind::Event, "timer " + std::to_string(i), {}, {}});
    }
    const std::string page = sandbox::ScenarioPage(report, "");
    EXPECT_TRUE(WellFormed(page));
    const size_t folded = page.find("<details><summary>9 lines</summary>");
    ASSERT_NE(folded, std::string::npos);
    EXPECT_LT(folded, page.find("paint 0"));
    EXPECT_EQ(page.find("<details>", folded + 1), std::string::npos) << "only a dump is folded";

    const std::string index =
        sandbox::IndexPage({{"p.scn", sandbox::kScenarioPassed, "", "001-p.html"},
                            {"f.scn", sandbox::kExpectationFailed, "f.scn:4: <no>", ""}},
                           0.5);
    EXPECT_TRUE(WellFormed(index));
    EXPECT_NE(index.find("2 scenarios: 1 passed, 1 failed, 0 could not be played"), std::string::npos);
    EXPECT_NE(index.find("<a href=\"001-p.html\">p.scn</a>"), std::string::npos);
    EXPECT_NE(index.find("line 4: &lt;no&gt;"), std::string::npos);
    EXPECT_EQ(index.find("<a href=\"\""), std::string::npos) << "no link to a page that is not there";
}

TEST(ReportWriter, IndexesFailuresFirstEachLinkedToItsStop) {
    using sandbox::kExpectationFailed, sandbox::kScenarioPassed, sandbox::kScenarioUnplayable;
    // In the order played; `shown` is the reason as its row shows it, without the file.
    struct Row {
        sandbox::ReportIndexEntry entry;
        std::string shown;
    };
    // Covers the forms a reason can take: with a line number, without one, with text to escape,
    // and none for a passed scenario. The last row has a reason but no page, so its name and its
    // reason must both be plain text.
    const std::vector<Row> played = {
        {{"t/s/a.scn", kScenarioPassed, "", "001-a.html"}, ""},
        {{"t/s/b.scn", kExpectationFailed, "t/s/b.scn:4: expectation not met: expect result 501",
          "002-b.html"},
         "line 4: expectation not met: expect result 501"},
        {{"t/s/c.scn", kScenarioUnplayable, "t/s/c.scn: the folder cannot be made", "003-c.html"},
         "the folder cannot be made"},
        {{"t/s/d.scn", kExpectationFailed, "t/s/d.scn:12: <no>", "004-d.html"}, "line 12: &lt;no&gt;"},
        {{"t/s/x/e.scn", kScenarioPassed, "", "005-e.html"}, ""},
        {{"t/s/f.scn", kScenarioUnplayable, "t/s/f.scn: the sandbox was killed by signal 9", ""},
         "the sandbox was killed by signal 9"},
    };
    // Expectations that failed come first, then scenarios that could not be played, then those
    // that passed. Within each group the order played is kept, so b stays before d.
    const std::vector<std::string> order = {"b.scn", "d.scn", "c.scn", "f.scn", "a.scn", "x/e.scn"};
    std::vector<sandbox::ReportIndexEntry> entries;
    for (const Row& row : played) {
        entries.push_back(row.entry);
    }
    const std::string index = sandbox::IndexPage(entries, 1.26);
    EXPECT_TRUE(WellFormed(index));
    const size_t summary =
        index.find("<h1>6 scenarios: 2 passed, 2 failed, 2 could not be played, in 1.26 s</h1>");
    ASSERT_NE(summary, std::string::npos);
    // The first table on the page must also be the first one after the summary.
    EXPECT_EQ(index.find("<table>"), index.find("<table>", summary)) << "the summary is above the rows";
    // The folder they share is said once, above the rows.
    EXPECT_LT(index.find("t/s/"), index.find("<table>"));
    // A second "t/s/" would mean that a row or a reason still shows the full path. Only the shared
    // part is dropped, so the scenario in the subfolder is listed as x/e.scn.
    EXPECT_EQ(index.find("t/s/", index.find("t/s/") + 1), std::string::npos);

    // Moves forward with each file found, so a row placed before its predecessor fails the
    // comparison.
    size_t at = 0;
    for (const std::string& file : order) {
        const Row& row = *std::find_if(played.begin(), played.end(),
                                       [&](const Row& r) { return r.entry.file == "t/s/" + file; });
        // The name is the text of a link when the scenario has a page and a plain cell when it has
        // none.
        const size_t cell =
            row.entry.page.empty() ? index.find("<td>" + file + "</td>") : index.find(">" + file + "</a>");
        ASSERT_NE(cell, std::string::npos) << file;
        EXPECT_LT(at, cell) << file << " is out of order";
        at = cell;
        // The end of the row bounds the search for the reason, so one that stands in a later row
        // does not count.
        const size_t next = index.find("</tr>", cell);
        // A reason links to the stop on its scenario's page, for b.scn to 002-b.html#stop. Without
        // a page, or without a reason, it is a plain cell, which is empty for a scenario that
        // passed.
        const std::string why = row.entry.page.empty() || row.shown.empty()
                                    ? "<td class=\"source\">" + row.shown + "</td>"
                                    : "<a href=\"" + row.entry.page + "#stop\">" + row.shown + "</a>";
        EXPECT_LT(index.find(why, cell), next) << file << ": no " << why;
    }

    // A path that gave no scenario is its reason alone, with no page to link to.
    const std::string missing = sandbox::IndexPage(
        {{"none: No such file or directory", kScenarioUnplayable, "none: No such file or directory", ""}}, 0);
    EXPECT_NE(missing.find("<td>none: No such file or directory</td><td class=\"source\"></td>"),
              std::string::npos);
    EXPECT_EQ(missing.find("<a href=\""), std::string::npos);
}

// Plays the recorder's callbacks by hand in the order of a run: a statement starts, its records
// arrive, the step ends with its full list of lines, and at the end comes the stop. The same
// picture path is written twice with different bytes, so a report that only pointed at the
// original file would show "second" for both shots.
TEST(RunRecorder, GivesEachStepItsRecordsAndKeepsEveryPictureAsTaken) {
    const fs::path dir = fs::path(TAVREL_TEST_OUTPUT_DIR) / "report-recorder";
    // Clears what an earlier run left, since old copies in the report folder could hide a picture
    // that was not copied this time.
    fs::remove_all(dir);
    fs::create_directories(dir / "shots");
    const auto writePicture = [&](const std::string& bytes) {
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the recorder is told of the shot.
        std::ofstream(dir / "shots" / "a.png", std::ios::binary) << bytes;
    };
    // The first line ends in CRLF, and the statement's source is later expected as "start",
    // without the carriage return.
    sandbox::RunRecorder recorder("s.scn", "start\r\nshot a.png\nshot a.png\n", dir / "report",
                                  "index-pictures");

    recorder.OnStatement(1);
    recorder.OnTraceRecord({sandbox::TraceKind::ChatLine, "line \"hi\"", "hi"});
    // The result line went to the step without a record.
    recorder.OnStepEnd(1, {"line \"hi\"", "create 1"});
    recorder.OnStatement(2);
    const std::string shot = "shot " + (dir / "shots" / "a.png").string();
    writePicture("first");
    recorder.OnTraceRecord({sandbox::TraceKind::Shot, shot, (dir / "shots" / "a.png").string()});
    recorder.OnStepEnd(2, {shot});
    recorder.OnStatement(3);
    writePicture("second");
    recorder.OnTraceRecord({sandbox::TraceKind::Shot, shot, (dir / "shots" / "a.png").string()});
    recorder.OnStepEnd(3, {shot});
    recorder.OnStatement(4);
    // This file was never written. The record must still give a line, with an empty picture and an
    // error text in place of a copy.
    recorder.OnTraceRecord({sandbox::TraceKind::Shot, "shot gone.png", (dir / "gone.png").string()});
    recorder.OnStepEnd(4, {"shot gone.png"});
    recorder.OnStop(4, sandbox::kScenarioUnplayable, "why");

    const sandbox::ScenarioReport report = recorder.Finish(sandbox::kScenarioUnplayable);
    ASSERT_EQ(report.statements.size(), 4u);
    EXPECT_EQ(report.statements[0].source, "start");
    // One record came in but the step ended with two lines. The line without a record is added
    // after it as a plain Event, so nothing from the step is lost.
    ASSERT_EQ(report.statements[0].lines.size(), 2u);
    EXPECT_EQ(report.statements[0].lines[0].kind, sandbox::TraceKind::ChatLine);
    EXPECT_EQ(report.statements[0].lines[1].kind, sandbox::TraceKind::Event);
    EXPECT_EQ(report.statements[0].lines[1].line, "create 1");

    // Opens the copy through the path stored in the report, taken relative to the report's folder
    // just as a browser resolves it from the page.
    const auto copied = [&](size_t statement) {
        const sandbox::ReportLine& line = report.statements[statement].lines.at(0);
        EXPECT_EQ(line.kind, sandbox::TraceKind::Shot);
        std::ifstream in(dir / "report" / line.picture, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(report.statements[1].lines.at(0).picture, "index-pictures/001-a.png");
    EXPECT_EQ(copied(1), "first");
    EXPECT_EQ(copied(2), "second");
    EXPECT_TRUE(report.statements[3].lines.at(0).picture.empty());
    EXPECT_NE(report.statements[3].lines.at(0).pictureError, "");
    EXPECT_EQ(report.stopLine, 4);
    EXPECT_EQ(report.stopReason, "why");
}

} // namespace
