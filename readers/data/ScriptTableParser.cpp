#include "data/ScriptTableParser.h"

#include "data/DataFile.h"
#include "data/GbkText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tavrel::data {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The characters a number or a word may hold, exponent signs included.
bool IsTokenChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == '.' || c == '+' || c == '-';
}

void SkipSpace(std::string_view& text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
}

// True when nothing but a comment is left (spaces already skipped).
bool AtLineEnd(std::string_view text) {
    return text.empty() || text.front() == '#';
}

std::string_view TakeToken(std::string_view& text) {
    size_t length = 0;
    while (length < text.size() && IsTokenChar(text[length])) {
        ++length;
    }
    const std::string_view token = text.substr(0, length);
    text.remove_prefix(length);
    return token;
}

// What a message quotes: the text up to the next space, comma, brace or comment.
std::string Quote(std::string_view text) {
    size_t length = 0;
    while (length < text.size() && !IsSpace(text[length]) && text[length] != ',' && text[length] != '{' &&
           text[length] != '}' && text[length] != '#') {
        ++length;
    }
    return "'" + std::string(text.substr(0, length == 0 && !text.empty() ? 1 : length)) + "'";
}

// An optional sign, then decimal digits or 0x and hexadecimal digits, within 32 bits.
std::optional<int32_t> ToInteger(std::string_view token) {
    bool negative = false;
    if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
        negative = token.front() == '-';
        token.remove_prefix(1);
    }
    int base = 10;
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        base = 16;
        token.remove_prefix(2);
    }
    uint64_t magnitude = 0;
    const char* end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, magnitude, base);
    if (token.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    const uint64_t limit = uint64_t{std::numeric_limits<int32_t>::max()} + (negative ? 1 : 0);
    if (magnitude > limit) {
        return std::nullopt;
    }
    const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return static_cast<int32_t>(value);
}

std::optional<double> ToFloat(std::string_view token) {
    if (!token.empty() && token.front() == '+') {
        token.remove_prefix(1);
    }
    double value = 0;
    const char* end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, value);
    if (token.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool IsHex(std::string_view token) {
    if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
        token.remove_prefix(1);
    }
    return token.size() > 1 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
}

} // namespace

std::unique_ptr<LoadedTable> ScriptTableParser::Parse(std::string_view text) {
    m_strError.clear();
    m_nLine = 0;
    auto table = std::make_unique<LoadedTable>();
    m_pTable = table.get();
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        text.remove_prefix(kUtf8Bom.size());
    }
    while (!text.empty()) {
        ++m_nLine;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        SkipSpace(line);
        if (AtLineEnd(line)) {
            continue;
        }
        ScriptTable& row = table->tables.emplace_back();
        if (!ParseCells(line, row, 1, 0)) {
            m_pTable = nullptr;
            return nullptr;
        }
        ScriptValue value{};
        value.nTag = ScriptValue::kTable;
        value.pTable = &row;
        table->Rows().Append(value);
    }
    m_pTable = nullptr;
    return table;
}

bool ScriptTableParser::ParseCells(std::string_view& rest, ScriptTable& into, int depth, char closing) {
    SkipSpace(rest);
    if (closing != 0 && !rest.empty() && rest.front() == closing) {
        rest.remove_prefix(1);
        return true;
    }
    for (;;) {
        ScriptValue cell{};
        if (!ParseCell(rest, cell, depth)) {
            return false;
        }
        into.Append(cell);
        SkipSpace(rest);
        if (AtLineEnd(rest)) {
            return closing == 0 || Fail("'{' has no '}'");
        }
        if (rest.front() == closing) {
            rest.remove_prefix(1);
            return true;
        }
        if (rest.front() != ',') {
            return Fail("expected ',' between cells, not " + Quote(rest));
        }
        rest.remove_prefix(1);
        SkipSpace(rest);
        if (AtLineEnd(rest) || (closing != 0 && rest.front() == closing)) {
            return Fail("a ',' with no cell after it");
        }
    }
}

bool ScriptTableParser::ParseCell(std::string_view& rest, ScriptValue& cell, int depth) {
    SkipSpace(rest);
    if (AtLineEnd(rest) || rest.front() == ',') {
        return Fail("a cell is missing");
    }
    const char first = rest.front();
    if (first == '"') {
        rest.remove_prefix(1);
        const std::optional<std::string> utf8 = TakeQuoted(rest);
        if (!utf8) {
            return Fail("unterminated text");
        }
        std::optional<std::string> gbk = Utf8ToGbk(*utf8);
        if (!gbk) {
            return Fail("a text cannot be converted from UTF-8 to GBK");
        }
        cell.nTag = ScriptValue::kText;
        cell.pszText = m_pTable->texts.emplace_back(std::move(*gbk)).c_str();
        return true;
    }
    if (first == '{') {
        if (depth > kMaxDepth) {
            return Fail("tables nested deeper than " + std::to_string(kMaxDepth));
        }
        rest.remove_prefix(1);
        ScriptTable& table = m_pTable->tables.emplace_back();
        cell.nTag = ScriptValue::kTable;
        cell.pTable = &table;
        return ParseCells(rest, table, depth + 1, '}');
    }
    if (IsDigit(first) || first == '+' || first == '-' || first == '.') {
        return ParseNumber(rest, cell);
    }
    if (IsLetter(first)) {
        std::string_view start = rest;
        const std::string_view word = TakeToken(rest);
        if (word == "nil") {
            cell.nTag = ScriptValue::kNil;
            return true;
        }
        return Fail("unknown cell " + Quote(start) + " (a text is written in quotes)");
    }
    return Fail("unexpected " + Quote(rest));
}

bool ScriptTableParser::ParseNumber(std::string_view& rest, ScriptValue& cell) {
    const std::string_view start = rest;
    const std::string_view token = TakeToken(rest);
    const bool floating = !IsHex(token) && token.find_first_of(".eE") != std::string_view::npos;
    if (floating) {
        const std::optional<double> value = ToFloat(token);
        if (!value) {
            return Fail(Quote(start) + " is not a finite floating-point number");
        }
        cell.nTag = ScriptValue::kFloat;
        cell.dFloat = *value;
        return true;
    }
    const std::optional<int32_t> value = ToInteger(token);
    if (!value) {
        return Fail(Quote(start) + " is not a 32-bit integer");
    }
    cell.nTag = ScriptValue::kInteger;
    cell.nInteger = *value;
    return true;
}

bool ScriptTableParser::Fail(std::string_view reason) {
    m_strError = m_strSourceName + ":" + std::to_string(m_nLine) + ": ";
    m_strError += reason;
    return false;
}

} // namespace tavrel::data
