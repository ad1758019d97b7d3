#include "sandbox/scenario/LineMatch.h"

#include <string>
#include <vector>

namespace sandbox {

namespace {

std::string_view WithoutLeadingBlanks(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

// A pattern character: a literal one, or a wildcard.
struct Token {
    char c;
    bool star;
};

std::vector<Token> Tokens(std::string_view pattern) {
    std::vector<Token> tokens;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\\' && i + 1 < pattern.size() && pattern[i + 1] == '*') {
            tokens.push_back({'*', false});
            ++i;
        } else {
            tokens.push_back({pattern[i], pattern[i] == '*'});
        }
    }
    return tokens;
}

} // namespace

bool MatchesLine(std::string_view pattern, std::string_view line) {
    const std::vector<Token> tokens = Tokens(WithoutLeadingBlanks(pattern));
    line = WithoutLeadingBlanks(line);

    // Greedy matching with one point to return to: the last star and the line position it has
    // swallowed up to. Linear in practice and never exponential.
    size_t t = 0;
    size_t l = 0;
    size_t starToken = std::string::npos;
    size_t starLine = 0;
    while (l < line.size()) {
        if (t < tokens.size() && tokens[t].star) {
            starToken = t++;
            starLine = l;
        } else if (t < tokens.size() && tokens[t].c == line[l]) {
            ++t;
            ++l;
        } else if (starToken != std::string::npos) {
            t = starToken + 1;
            l = ++starLine;
        } else {
            return false;
        }
    }
    while (t < tokens.size() && tokens[t].star) {
        ++t;
    }
    return t == tokens.size();
}

bool StartsWithPrefix(std::string_view line, std::string_view prefix) {
    return WithoutLeadingBlanks(line).starts_with(WithoutLeadingBlanks(prefix));
}

} // namespace sandbox
