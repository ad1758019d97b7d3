#pragma once

#include <cstdint>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

// Writes a `play` session down as a scenario that `run` replays: the world it started from, each
// real input and each statement as a step, the real time between them as `tick` steps, and after
// each step `expect` lines for what the module did that a tester checks (chat lines, requests
// sent, boxes opened, posts to the UI, a menu shown).
//
// The scenario keeps the last step's expectations open until the next step with lines comes: in
// `play` only a step that traced something is a step, so an `expect` the tester types after a
// few quiet pointer moves looks at the step before them, and is written right after that step.
class SessionRecorder {
public:
    // The statements the session started from, as they were played.
    void World(std::string_view text);
    // The clock moved on by real time; its lines, when it made the module do anything.
    void Clock(int64_t ms, const std::vector<std::string>& lines);
    // A step of real input (or of the loop, `deliver`), as the statement that replays it, and the
    // lines it traced. `menu` is the menu's dump line when the step showed the menu.
    void Step(std::string statement, const std::vector<std::string>& lines,
              std::optional<std::string> menu = std::nullopt);
    // A statement typed on standard input; `stopped` when it did not play, so that a replay does
    // not stop at it.
    void Typed(const std::string& text, const std::vector<std::string>& lines, bool stopped,
               std::optional<std::string> menu = std::nullopt);

    // The scenario so far, its last step's expectations written.
    std::string Text() const;

    // The `expect` line that checks a trace line: its stars and anything after a comment sign are
    // matched by a star; empty for a line no tester checks.
    static std::string ExpectFor(std::string_view line);

private:
    void FlushTicks();
    void Close();

    std::vector<std::string> m_Written;
    // The last step with lines: its lines, the tester's expectations and the menu it showed, then
    // the quiet steps after it.
    std::vector<std::string> m_OpenLines;
    std::vector<std::string> m_OpenExpects;
    std::optional<std::string> m_OpenMenu;
    std::vector<std::string> m_Quiet;
    bool m_bOpen = false;
    int64_t m_nTickMs = 0;
};

// Passes what is written on to another stream buffer and keeps the whole lines, to be taken.
class LineTap : public std::streambuf {
public:
    explicit LineTap(std::streambuf* next) : m_pNext(next) {}
    std::vector<std::string> Take();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    std::streambuf* m_pNext;
    std::string m_Partial;
    std::vector<std::string> m_Lines;
};

} // namespace sandbox
