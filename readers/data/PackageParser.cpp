/*
 * Turns the text of a UI package into a key and a map of window descriptions, one line at a time.
 * Parse cuts the lines and hands each to ParseStatement, which wants the header first and then
 * passes the line to the code for a window, child, end or property. Descriptions still open form a
 * stack in m_Open: a property goes to the top one, and 'end' moves that one into its parent or,
 * for a window, into the contents. Fail records the reason and answers false, and the first
 * failure ends the parse without contents.
 */
#include "data/PackageParser.h"

#include "data/DataFile.h"
#include "data/GbkText.h"

#include <limits>

namespace tavrel::data {

namespace {

constexpr std::string_view kHeaderPrefix = "tavrel-ui-package key=";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The carriage return counts as space, so lines ending in CR LF read the same as lines ending in
// LF.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Plain ASCII whatever the locale: the bytes of other UTF-8 letters fail here, so a value holding
// them must be quoted.
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsWordChar(char c) {
    return IsLetter(c) || IsDigit(c);
}

// A bare value may be a file name, with either kind of slash.
bool IsBareValueChar(char c) {
    return IsWordChar(c) || c == '.' || c == '-' || c == '/' || c == '\\';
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

std::string_view Trim(std::string_view text) {
    SkipSpace(text);
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The answer is a view into the caller's text, so it copies nothing and is good only as long as
// that text lives.
std::string_view TakeWhile(std::string_view& text, bool (*accept)(char)) {
    size_t length = 0;
    while (length < text.size() && accept(text[length])) {
        ++length;
    }
    const std::string_view taken = text.substr(0, length);
    text.remove_prefix(length);
    return taken;
}

// A letter or underscore, then letters, digits and underscores; empty when the text starts otherwise.
std::string_view TakeWord(std::string_view& text) {
    if (text.empty() || !IsLetter(text.front())) {
        return {};
    }
    return TakeWhile(text, IsWordChar);
}

// The text up to the next space, comma or comment, at least one character: what a message quotes.
std::string Token(std::string_view text) {
    size_t length = 0;
    while (length < text.size() && !IsSpace(text[length]) && text[length] != ',' && text[length] != '#') {
        ++length;
    }
    // The floor of one lets a message show a stray comma as itself; an empty text still gives an
    // empty token.
    return std::string(text.substr(0, std::max<size_t>(length, text.empty() ? 0 : 1)));
}

int32_t DigitValue(char c, int32_t base) {
    int32_t digit = -1;
    if (IsDigit(c)) {
        digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
    }
    // A digit too large for the base counts as none: 'a' is 10, refused in base 10 and taken in
    // base 16.
    return digit < base ? digit : -1;
}

// An optional sign, then decimal digits or 0x and hexadecimal digits, within 32 bits. The text is
// left as it was when there is no such integer.
std::optional<int32_t> TakeInteger(std::string_view& text) {
    std::string_view rest = text;
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    int32_t base = 10;
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        base = 16;
        rest.remove_prefix(2);
    }
    // 2147483648, one past the largest int32_t, because the magnitude of -2147483648 must pass;
    // without a minus it is refused after the loop.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    size_t digits = 0;
    for (; digits < rest.size(); ++digits) {
        const int32_t digit = DigitValue(rest[digits], base);
        if (digit < 0) {
            break;
        }
        magnitude = magnitude * base + digit;
        // Checked at each digit, so a long run of digits stops here while the magnitude is still
        // far from overflowing 64 bits.
        if (magnitude > kLimit) {
            return std::nullopt;
        }
    }
    rest.remove_prefix(digits);
    // Refuses a sign or 0x with no digits after it, digits that run into a word such as 12ab, and
    // 2147483648 without a minus.
    if (digits == 0 || (!rest.empty() && IsWordChar(rest.front())) || (!negative && magnitude == kLimit)) {
        return std::nullopt;
    }
    text = rest;
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

std::optional<PackageContents> PackageParser::Parse(std::string_view text) {
    m_strError.clear();
    m_nLine = 0;
    m_bHeaderSeen = false;
    m_Open.clear();
    // Taken off so that the header prefix can match on the first line of a file that starts with a
    // byte order mark.
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        text.remove_prefix(kUtf8Bom.size());
    }
    PackageContents contents;
    while (!text.empty()) {
        ++m_nLine;
        const size_t end = text.find('\n');
        // Without a further newline, end is npos and the rest of the text is the last line.
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The module reads texts up to their first NUL, so a package holding one is not read whole.
        if (line.find('\0') != std::string_view::npos) {
            Fail(m_nLine, "a NUL byte in the text");
            m_Open.clear();
            return std::nullopt;
        }
        if (!ParseStatement(line, contents)) {
            // Releases the descriptions left half built; the reason is already in m_strError.
            m_Open.clear();
            return std::nullopt;
        }
    }
    if (!m_bHeaderSeen) {
        Fail(0, "no header line '" + std::string(kHeaderPrefix) + "KEY'");
        return std::nullopt;
    }
    if (!m_Open.empty()) {
        // Names the innermost description still open and the line that opened it.
        Fail(m_Open.back().line, Describe(m_Open.back()) + " has no 'end'");
        m_Open.clear();
        return std::nullopt;
    }
    return contents;
}

bool PackageParser::ParseStatement(std::string_view line, PackageContents& contents) {
    std::string_view rest = line;
    SkipSpace(rest);
    if (AtLineEnd(rest)) {
        return true;
    }
    if (!m_bHeaderSeen) {
        const std::string_view header = Trim(rest);
        if (header.substr(0, kHeaderPrefix.size()) != kHeaderPrefix) {
            return Fail(m_nLine, "expected the header line '" + std::string(kHeaderPrefix) + "KEY'");
        }
        // The key runs to the end of the trimmed line, so spaces inside it and a '#' belong to it.
        contents.key = header.substr(kHeaderPrefix.size());
        contents.keyLine = m_nLine;
        m_bHeaderSeen = true;
        return true;
    }
    const std::string_view start = rest;
    const std::string_view word = TakeWord(rest);
    std::string_view value = rest;
    SkipSpace(value);
    // Tested before the keywords, so "window = 5" is a property named window. The spaces are
    // skipped in a copy, which leaves rest for the keyword branches.
    if (!word.empty() && !value.empty() && value.front() == '=') {
        value.remove_prefix(1);
        return ParseProperty(word, value);
    }
    if (word == "window") {
        return OpenWindow(rest, contents);
    }
    if (word == "child") {
        return OpenChild(rest);
    }
    if (word == "end") {
        return CloseDescription(rest, contents);
    }
    return Fail(m_nLine, "unknown statement '" + Token(start) + "'");
}

bool PackageParser::OpenWindow(std::string_view rest, PackageContents& contents) {
    if (!m_Open.empty()) {
        return Fail(m_nLine, "a window cannot open inside " + Describe(m_Open.back()));
    }
    SkipSpace(rest);
    const std::optional<int32_t> number = TakeInteger(rest);
    SkipSpace(rest);
    // No check for a space before the name is needed: TakeInteger has already refused a number
    // that runs into a word, as in 12Panel.
    const std::string_view className = TakeWord(rest);
    if (!number || className.empty()) {
        return Fail(m_nLine, "'window' wants a number and a class name");
    }
    SkipSpace(rest);
    if (!AtLineEnd(rest)) {
        return Fail(m_nLine, "unexpected '" + Token(rest) + "' after the class name");
    }
    // The map holds only closed windows, which is enough because no window can open while another
    // is still open.
    if (contents.descriptions.count(*number) != 0) {
        return Fail(m_nLine, "window " + std::to_string(*number) + " is described twice");
    }
    m_Open.push_back({std::make_unique<ResDescription>(std::string(className), *number), m_nLine});
    return true;
}

bool PackageParser::OpenChild(std::string_view rest) {
    if (m_Open.empty()) {
        return Fail(m_nLine, "'child' outside a window");
    }
    SkipSpace(rest);
    const std::optional<int32_t> index = TakeInteger(rest);
    SkipSpace(rest);
    const std::string_view className = TakeWord(rest);
    if (!index || className.empty()) {
        return Fail(m_nLine, "'child' wants an index and a class name");
    }
    SkipSpace(rest);
    if (!AtLineEnd(rest)) {
        return Fail(m_nLine, "unexpected '" + Token(rest) + "' after the class name");
    }
    // A child joins its parent at its own 'end', so the count covers the siblings before this one:
    // after children 0 and 1 the next must be 2.
    const int32_t expected = m_Open.back().description->GetChildCount();
    if (*index != expected) {
        return Fail(m_nLine, "child " + std::to_string(*index) + " is out of order: " +
                                 Describe(m_Open.back()) + " expects child " + std::to_string(expected));
    }
    m_Open.push_back({std::make_unique<ResDescription>(std::string(className), *index), m_nLine});
    return true;
}

bool PackageParser::CloseDescription(std::string_view rest, PackageContents& contents) {
    if (m_Open.empty()) {
        return Fail(m_nLine, "'end' without a window or child");
    }
    SkipSpace(rest);
    if (!AtLineEnd(rest)) {
        return Fail(m_nLine, "unexpected '" + Token(rest) + "' after 'end'");
    }
    // Moved out before the pop, which would otherwise destroy it; after the pop the top of the
    // stack is the parent.
    std::unique_ptr<ResDescription> closed = std::move(m_Open.back().description);
    m_Open.pop_back();
    if (m_Open.empty()) {
        const int32_t number = closed->GetTypeNumber();
        // The number cannot be taken already: OpenWindow looked for it, and no other window has
        // closed since.
        contents.descriptions.emplace(number, std::move(closed));
    } else {
        m_Open.back().description->AddChild(std::move(closed));
    }
    return true;
}

bool PackageParser::ParseProperty(std::string_view name, std::string_view rest) {
    const std::string quoted = "'" + std::string(name) + "'";
    if (m_Open.empty()) {
        return Fail(m_nLine, "property " + quoted + " outside a window");
    }
    SkipSpace(rest);
    if (AtLineEnd(rest)) {
        return Fail(m_nLine, "property " + quoted + " has no value");
    }
    ResValue value;
    // The first character settles the kind of value. A bare 12.tga therefore starts as the integer
    // 12 and is refused for the text after it; such a name needs quotes.
    const char first = rest.front();
    if (first == '"') {
        rest.remove_prefix(1);
        // Only the current line is searched, so a string cannot run on to the next one.
        const std::optional<std::string> utf8 = TakeQuoted(rest);
        if (!utf8) {
            return Fail(m_nLine, "unterminated string in " + quoted);
        }
        std::optional<std::string> gbk = Utf8ToGbk(*utf8);
        if (!gbk) {
            return Fail(m_nLine, "the text of " + quoted + " cannot be converted from UTF-8 to GBK");
        }
        value = std::move(*gbk);
    } else if (IsDigit(first) || first == '+' || first == '-') {
        // A single integer is a list of one: 5 gives {5}, and 1, -2, 0x10 gives {1, -2, 16}.
        std::vector<int32_t> list;
        while (true) {
            const std::optional<int32_t> integer = TakeInteger(rest);
            if (!integer) {
                return Fail(m_nLine, "'" + Token(rest) + "' in " + quoted + " is not a 32-bit integer");
            }
            list.push_back(*integer);
            SkipSpace(rest);
            if (rest.empty() || rest.front() != ',') {
                break;
            }
            rest.remove_prefix(1);
            SkipSpace(rest);
            // Caught here so that "1," gets a message about the comma instead of one quoting an
            // empty token as a bad integer.
            if (AtLineEnd(rest)) {
                return Fail(m_nLine, "the list of " + quoted + " ends with ','");
            }
        }
        value = std::move(list);
    } else if (IsLetter(first)) {
        // Stored without conversion, as the characters accepted here are ASCII and have the same
        // bytes in UTF-8 and GBK.
        value = std::string(TakeWhile(rest, IsBareValueChar));
    } else {
        return Fail(m_nLine,
                    "the value of " + quoted + " is not a number, list or string: '" + Token(rest) + "'");
    }
    SkipSpace(rest);
    if (!AtLineEnd(rest)) {
        return Fail(m_nLine, "unexpected '" + Token(rest) + "' after the value of " + quoted);
    }
    if (!m_Open.back().description->AddProperty(name, std::move(value))) {
        return Fail(m_nLine, "property " + quoted + " is given twice in " + Describe(m_Open.back()));
    }
    return true;
}

bool PackageParser::Fail(int32_t line, std::string_view reason) {
    m_strError = m_strSourceName + ":";
    if (line > 0) {
        m_strError += std::to_string(line) + ":";
    }
    m_strError += " ";
    m_strError += reason;
    return false;
}

std::string PackageParser::Describe(const Open& open) const {
    ResDescription& description = *open.description;
    // Only the bottom of the stack is a window, and it is known by its address, so open must be an
    // element of m_Open and not a copy.
    const char* kind = &open == &m_Open.front() ? "window " : "child ";
    return kind + std::to_string(description.GetTypeNumber()) + " " + description.GetClassName();
}

} // namespace tavrel::data
