#include "sandbox/play/SessionRecorder.h"

#include "sandbox/scenario/LineMatch.h"

#include <algorithm>

namespace sandbox {

namespace {

constexpr std::string_view kChecked[] = {"line ", "send ", "box open ", "post "};

bool Checked(const std::string& line) {
    return std::any_of(std::begin(kChecked), std::end(kChecked),
                       [&line](std::string_view kind) { return line.starts_with(kind); });
}

void SplitInto(std::string_view text, std::vector<std::string>& out) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        out.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
}

} // namespace

std::string SessionRecorder::ExpectFor(std::string_view line) {
    if (!Checked(std::string(line))) {
        return {};
    }
    std::string pattern;
    bool quoted = false;
    bool escaped = false;
    // A comment sign outside quotes would cut the expectation short, so it and the rest are
    // matched by a star; in quotes a backslash escapes the next character, as the lexer reads it.
    for (const char c : line) {
        if (c == '#' && !quoted) {
            pattern += '*';
            break;
        }
        if (escaped) {
            escaped = false;
        } else if (quoted && c == '\\') {
            escaped = true;
        } else if (c == '"') {
            quoted = !quoted;
        }
        if (c == '*') {
            pattern += '\\';
        }
        pattern += c;
    }
    return "expect " + pattern;
}

void SessionRecorder::World(std::string_view text) {
    SplitInto(text, m_Written);
}

void SessionRecorder::FlushTicks() {
    if (m_nTickMs > 0) {
        const std::string tick = "tick " + std::to_string(m_nTickMs);
        m_nTickMs = 0;
        Step(tick, {});
    }
}

void SessionRecorder::Clock(int64_t ms, const std::vector<std::string>& lines) {
    m_nTickMs += ms;
    if (!lines.empty()) {
        const std::string tick = "tick " + std::to_string(m_nTickMs);
        m_nTickMs = 0;
        Step(tick, lines);
    }
}

void SessionRecorder::Close() {
    if (!m_bOpen) {
        return;
    }
    // The tester's expectations keep their place among the recorder's own, in the order of the
    // lines they matched in `play`, so that each still finds its line after the one before.
    size_t next = 0;  // the first line no expectation has been written for
    size_t after = 0; // where the tester's next expectation looked from in `play`
    const auto checkUpTo = [this, &next](size_t end) {
        for (; next < end; ++next) {
            if (std::string expect = ExpectFor(m_OpenLines[next]); !expect.empty()) {
                m_Written.push_back(std::move(expect));
            }
        }
    };
    for (const std::string& expect : m_OpenExpects) {
        const std::string_view rest = std::string_view(expect).substr(std::string_view("expect ").size());
        if (!rest.starts_with("no ")) {
            for (size_t i = after; i < m_OpenLines.size(); ++i) {
                if (MatchesLine(rest, m_OpenLines[i])) {
                    checkUpTo(i);
                    next = std::max(next, i + 1);
                    after = i + 1;
                    break;
                }
            }
        }
        m_Written.push_back(expect);
    }
    checkUpTo(m_OpenLines.size());
    if (m_OpenMenu) {
        m_Written.push_back("dump menu");
        m_Written.push_back("expect " + *m_OpenMenu);
    }
    m_Written.insert(m_Written.end(), m_Quiet.begin(), m_Quiet.end());
    m_OpenLines.clear();
    m_OpenExpects.clear();
    m_OpenMenu.reset();
    m_Quiet.clear();
    m_bOpen = false;
}

void SessionRecorder::Step(std::string statement, const std::vector<std::string>& lines,
                           std::optional<std::string> menu) {
    FlushTicks();
    // A release right after its press, at the same point, with nothing checked between them, is
    // written as one press.
    constexpr std::string_view kUp = " only=up";
    if (statement.ends_with(kUp)) {
        const std::string base = statement.substr(0, statement.size() - kUp.size());
        const bool quietDown = !m_bOpen || (m_Quiet.empty() && m_OpenExpects.empty() && !m_OpenMenu &&
                                            std::none_of(m_OpenLines.begin(), m_OpenLines.end(), Checked));
        if (quietDown && !m_Written.empty() && m_Written.back() == base + " only=down") {
            m_Written.pop_back();
            m_OpenLines.clear();
            m_bOpen = false;
            statement = base;
        }
    }
    if (lines.empty() && !menu) {
        (m_bOpen ? m_Quiet : m_Written).push_back(std::move(statement));
        return;
    }
    Close();
    m_Written.push_back(std::move(statement));
    m_OpenLines = lines;
    m_OpenMenu = std::move(menu);
    m_bOpen = true;
}

void SessionRecorder::Typed(const std::string& text, const std::vector<std::string>& lines, bool stopped,
                            std::optional<std::string> menu) {
    // An expectation is not a step: the time after the step it looks at is written after it.
    const bool expectation = text.starts_with("expect ");
    if (!expectation) {
        FlushTicks();
    }
    if (stopped) {
        Close();
        m_Written.push_back("# stopped in play: " + text);
        return;
    }
    if (expectation && m_bOpen) {
        m_OpenExpects.push_back(text);
        return;
    }
    if (expectation || text.starts_with("title ")) {
        Close();
        m_Written.push_back(text);
        return;
    }
    Step(text, lines, std::move(menu));
}

std::string SessionRecorder::Text() const {
    SessionRecorder closed = *this;
    closed.FlushTicks();
    closed.Close();
    std::string text;
    for (const std::string& line : closed.m_Written) {
        text += line;
        text += '\n';
    }
    return text;
}

std::vector<std::string> LineTap::Take() {
    std::vector<std::string> lines;
    lines.swap(m_Lines);
    return lines;
}

LineTap::int_type LineTap::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize LineTap::xsputn(const char* s, std::streamsize n) {
    for (std::streamsize i = 0; i < n; ++i) {
        if (s[i] == '\n') {
            m_Lines.push_back(std::move(m_Partial));
            m_Partial.clear();
        } else {
            m_Partial += s[i];
        }
    }
    return m_pNext->sputn(s, n);
}

int LineTap::sync() {
    return m_pNext->pubsync();
}

} // namespace sandbox
