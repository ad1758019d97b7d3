#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sandbox {

// What a trace line stands for, for a reader that wants more than its text.
enum class TraceKind {
    Event,    // any line that is none of those below
    ChatLine, // a line the module showed in the chat: `line "TEXT"`
    Shot,     // a screenshot written: `shot PATH`
};

// A line as it is added to the trace, with what it carries decoded: for a chat line the text as a
// reader sees it on one line (UTF-8, with \r, \n and \xNN standing for control bytes and bytes that
// are not GBK), for a shot the picture's path, for any other line nothing.
struct TraceRecord {
    TraceKind kind;
    std::string_view line;
    std::string_view text;
};

// Hears every line as it is added.
class ITraceListener {
public:
    virtual void OnTraceRecord(const TraceRecord& record) = 0;

protected:
    ~ITraceListener() = default;
};

// The lines of what the module did, one event a line, collected per step.
class Trace {
public:
    void Add(std::string line) { Add(TraceKind::Event, std::move(line), {}); }
    void Add(TraceKind kind, std::string line, std::string_view text);
    // The lines added since the last call, in order; clears them.
    std::vector<std::string> TakeStep();
    const std::vector<std::string>& Pending() const { return m_Pending; }

    // While disabled the services still do their work but format and keep no line, so that a
    // caller can count the module's own heap allocations. A disabled trace tells its listener
    // nothing either.
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    bool Enabled() const { return m_bEnabled; }

    // Null stops the telling.
    void SetListener(ITraceListener* listener) { m_pListener = listener; }

private:
    std::vector<std::string> m_Pending;
    ITraceListener* m_pListener = nullptr;
    bool m_bEnabled = true;
};

} // namespace sandbox
