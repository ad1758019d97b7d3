#include "sandbox/scenario/HookStatement.h"

#include "sandbox/trace/HostHooks.h"
#include "sandbox/wire/TraceText.h"
#include "sandbox/worldfile/Arguments.h"

#include <algorithm>
#include <array>
#include <vector>

namespace sandbox {

namespace {

// The steps a hook may play; `server` only as `server board`.
constexpr std::array<std::string_view, 19> kSteps = {
    "start", "release", "recv", "hub", "action", "call", "deliver", "box",  "move",   "press",
    "pick",  "menu",    "type", "key", "wheel",  "tick", "dump",    "shot", "server",
};

HookParse Failure(std::string reason) {
    return {std::nullopt, std::move(reason)};
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A quoted filter from its opening quote; leaves pos after the closing one.
std::optional<std::string> ReadQuoted(std::string_view rest, size_t& pos, std::string& error) {
    std::string text;
    for (++pos; pos < rest.size(); ++pos) {
        const char c = rest[pos];
        if (c == '"') {
            ++pos;
            return text;
        }
        // A backslash must be followed by a quote or another backslash, and only that second
        // character is kept: "a\"b" gives a"b. Testing for the end of the text first keeps
        // rest[pos + 1] within range.
        if (c == '\\') {
            if (pos + 1 == rest.size() || (rest[pos + 1] != '"' && rest[pos + 1] != '\\')) {
                error = "only \\\" and \\\\ are escapes inside the filter's quotes";
                return std::nullopt;
            }
            ++pos;
        }
        text += rest[pos];
    }
    error = "the filter's quote is not closed";
    return std::nullopt;
}

// The filter as the host compares it, or the reason it cannot be one.
std::optional<std::string> HostFilter(const std::string& call, const std::string& filter,
                                      std::string& error) {
    // The kind of call decides what a filter may be. A glob goes through as written, while an
    // exact one has to be a known request name for send, or a number for the other calls.
    switch (HostHooks::FilterOf(call)) {
    case HostHooks::Filter::None:
        error = "'" + call + "' takes no filter";
        return std::nullopt;
    case HostHooks::Filter::Glob:
        return filter;
    case HostHooks::Filter::Exact:
        break;
    }
    if (call == "send") {
        if (!IsRequestName(filter)) {
            error = "no request is named '" + filter + "'";
            return std::nullopt;
        }
        return filter;
    }
    // An Arguments without words serves here only for its number conversion and the failure text
    // that comes with it.
    const std::vector<Word> none;
    Arguments a(none, 0);
    const std::optional<int32_t> number =
        a.ToInt32(filter, call == "notify" ? "event number" : "window number");
    if (!number) {
        error = a.Failure();
        return std::nullopt;
    }
    // Writing the number back in decimal gives equal values equal text: 0x10 becomes "16", and
    // 0xFFFFFFFF, taken as its bits, becomes "-1".
    return std::to_string(*number);
}

// The count of nth=N: a decimal from 1.
std::optional<int> ReadNth(const std::string& text) {
    if (text.empty() || text.size() > 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int nth = std::stoi(text);
    return nth >= 1 ? std::optional<int>(nth) : std::nullopt;
}

} // namespace

HookParse ParseHook(std::string_view rest, int line) {
    size_t pos = 0;
    while (pos < rest.size() && !IsBlank(rest[pos]) && rest[pos] != ':') {
        ++pos;
    }
    HookStatement hook;
    hook.call = std::string(rest.substr(0, pos));
    if (hook.call.empty()) {
        return Failure("'on' needs the host call it hooks");
    }
    if (!HostHooks::IsCall(hook.call)) {
        return Failure("no host call is named '" + hook.call + "'");
    }
    // Then the filter and nth=N, each at most once, in that order.
    bool hasFilter = false;
    bool hasNth = false;
    while (pos < rest.size() && rest[pos] != ':') {
        while (pos < rest.size() && IsBlank(rest[pos])) {
            ++pos;
        }
        if (pos == rest.size() || rest[pos] == ':') {
            return Failure("a ':' right after the call or its filter starts the step");
        }
        std::string word;
        bool quoted = false;
        if (rest[pos] == '"') {
            std::string error;
            const std::optional<std::string> text = ReadQuoted(rest, pos, error);
            if (!text) {
                return Failure(error);
            }
            word = *text;
            quoted = true;
        } else {
            const size_t start = pos;
            while (pos < rest.size() && !IsBlank(rest[pos]) && rest[pos] != ':') {
                if (rest[pos] == '"') {
                    return Failure("a filter that holds a quote is written in quotes");
                }
                ++pos;
            }
            word = std::string(rest.substr(start, pos - start));
        }
        if (!quoted && word.rfind("nth=", 0) == 0) {
            if (hasNth) {
                return Failure("one nth= to a hook");
            }
            std::optional<int> nth = ReadNth(word.substr(4));
            if (!nth) {
                return Failure("nth= counts from 1: '" + word + "'");
            }
            hook.nth = *nth;
            hasNth = true;
            continue;
        }
        if (hasFilter || hasNth) {
            return Failure("a ':' right after the call or its filter starts the step");
        }
        if (word.empty()) {
            return Failure("an empty filter hooks nothing; leave it out");
        }
        std::string error;
        const std::optional<std::string> hostFilter = HostFilter(hook.call, word, error);
        if (!hostFilter) {
            return Failure(error);
        }
        hook.filter = *hostFilter;
        hasFilter = true;
    }
    if (pos == rest.size() || rest[pos] != ':') {
        return Failure("a ':' right after the call or its filter starts the step");
    }
    const std::string_view stepText = rest.substr(pos + 1);
    LexResult lexed = Lex(stepText);
    if (lexed.error) {
        return Failure(lexed.error->reason);
    }
    if (lexed.statements.empty()) {
        return Failure("'on' needs the step it plays after the ':'");
    }
    Statement& step = lexed.statements.front();
    if (std::find(kSteps.begin(), kSteps.end(), step.keyword) == kSteps.end()) {
        return Failure(step.keyword == "on" ? std::string("a hook's step cannot be another 'on'")
                                            : "'" + step.keyword + "' is not a step a hook can play");
    }
    if (step.keyword == "server" && (step.words.size() != 1 || step.words.front().text != "board")) {
        return Failure("a hook plays 'server board' only, not other 'server' statements");
    }
    step.line = line;
    hook.step = std::move(step);
    return {std::move(hook), {}};
}

} // namespace sandbox
