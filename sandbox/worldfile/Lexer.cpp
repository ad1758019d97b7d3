#include "sandbox/worldfile/Lexer.h"

#include <iterator>

namespace sandbox {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// The statement part of a line: up to the first '#' outside quotes. A quote that is never closed
// runs to the end of the line; the word reader reports it where quotes matter.
std::string_view WithoutComment(std::string_view line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '\\') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '#' && !quoted) {
            return line.substr(0, i);
        }
    }
    return line;
}

// Reads the word that starts at pos and leaves pos on the blank after it. Answers the reason when
// the word is malformed.
std::optional<std::string> ReadWord(std::string_view line, size_t& pos, Word& word) {
    bool quoted = false;
    bool sawQuote = false;
    while (pos < line.size()) {
        const char c = line[pos];
        if (!quoted && IsBlank(c)) {
            break;
        }
        ++pos;
        if (c == '"') {
            quoted = !quoted;
            sawQuote = true;
        } else if (quoted && c == '\\') {
            if (pos == line.size()) {
                return "a backslash ends the line inside quotes";
            }
            const char escaped = line[pos++];
            if (escaped != '"' && escaped != '\\') {
                return std::string("unknown escape '\\") + escaped + "' inside quotes (only \\\" and \\\\)";
            }
            word.text += escaped;
        } else {
            if (c == '=' && !quoted && !sawQuote && word.key.empty() && !word.text.empty()) {
                word.key = word.text;
            }
            word.text += c;
        }
    }
    if (quoted) {
        return "a quote is not closed";
    }
    if (!word.key.empty()) {
        word.value = word.text.substr(word.key.size() + 1);
    }
    return std::nullopt;
}

void SkipBlanks(std::string_view line, size_t& pos) {
    while (pos < line.size() && IsBlank(line[pos])) {
        ++pos;
    }
}

} // namespace

LexResult Lex(std::string_view text) {
    LexResult result;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    int lineNumber = 0;
    // A statement's words are gathered here and then copied to a vector of their number: a
    // scenario of many long statements holds no room it does not use.
    std::vector<Word> words;
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }

        line = WithoutComment(line);
        size_t pos = 0;
        SkipBlanks(line, pos);
        if (pos == line.size()) {
            continue;
        }

        Statement statement;
        statement.line = lineNumber;
        Word keyword;
        if (auto reason = ReadWord(line, pos, keyword)) {
            result.error = LexError{lineNumber, *reason};
            return result;
        }
        statement.keyword = std::move(keyword.text);
        statement.rest = std::string(Trim(line.substr(pos)));
        if (statement.keyword != "expect" && statement.keyword != "title") {
            words.clear();
            for (SkipBlanks(line, pos); pos < line.size(); SkipBlanks(line, pos)) {
                Word word;
                if (auto reason = ReadWord(line, pos, word)) {
                    result.error = LexError{lineNumber, *reason};
                    return result;
                }
                words.push_back(std::move(word));
            }
            statement.words.assign(std::make_move_iterator(words.begin()),
                                   std::make_move_iterator(words.end()));
        }
        result.statements.push_back(std::move(statement));
    }
    return result;
}

} // namespace sandbox
