#include "sandbox/trace/Glob.h"

#include <string>
#include <vector>

namespace sandbox {

namespace {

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

bool MatchesGlob(std::string_view pattern, std::string_view text) {
    const std::vector<Token> tokens = Tokens(pattern);

    // Greedy matching with one point to return to: the last star and the text position it has
    // swallowed up to. Linear in practice and never exponential.
    size_t t = 0;
    size_t l = 0;
    size_t starToken = std::string::npos;
    size_t starText = 0;
    while (l < text.size()) {
        if (t < tokens.size() && tokens[t].star) {
            starToken = t++;
            starText = l;
        } else if (t < tokens.size() && tokens[t].c == text[l]) {
            ++t;
            ++l;
        } else if (starToken != std::string::npos) {
            t = starToken + 1;
            l = ++starText;
        } else {
            return false;
        }
    }
    while (t < tokens.size() && tokens[t].star) {
        ++t;
    }
    return t == tokens.size();
}

} // namespace sandbox
