#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

// One blank-separated word of a statement, with its quotes and escapes resolved. A word holds a
// key=value argument when an '=' outside quotes follows a key that is not quoted.
struct Word {
    std::string text; // the whole word
    std::string key;  // empty for a bare word
    std::string value;

    bool IsPair() const { return !key.empty(); }
};

// One statement: a line of the scenario that is not blank or only a comment.
struct Statement {
    int line = 0;
    std::string keyword;
    std::vector<Word> words; // after the keyword
    // What follows the keyword, untouched by quoting, without the comment and the surrounding
    // blanks. `expect` and `title` read their text from here; their words are not lexed, so that
    // the text may hold any quotes.
    std::string rest;
};

struct LexError {
    int line = 0;
    std::string reason;
};

struct LexResult {
    std::vector<Statement> statements;
    std::optional<LexError> error;
};

// Splits a whole scenario into statements; stops at the first line that cannot be lexed.
LexResult Lex(std::string_view text);

} // namespace sandbox
