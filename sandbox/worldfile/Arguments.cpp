/*
 * Turns the words of one lexed statement into typed values and keeps the first problem as the
 * failure text. Readers such as Int32 fetch a value through Required and Take, then pass it to a
 * To... conversion, which answers nothing once a failure stands. Every read marks its entry and
 * Take, TakeAll and Skip also record the key, and Finish uses both to report leftovers and suggest
 * a near key. Finish therefore belongs after all reads of the statement.
 */
#include "sandbox/worldfile/Arguments.h"

#include "sandbox/text/Gbk.h"
#include "sandbox/worldfile/NearestWord.h"

#include <charconv>
#include <limits>

namespace sandbox {

namespace {

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

// The sign comes off first, then the 0x prefix, so "-0x10" gives -16. A bare "0x" is too short for
// the prefix, is read as decimal and fails at the 'x'.
std::optional<int64_t> ParseInteger(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // from_chars takes no sign of its own here, so "--1" and "0x-1" stay malformed.
    if (text.empty() || text.front() == '-' || text.front() == '+') {
        return std::nullopt;
    }
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // The whole text must be consumed, so "12a" is refused. Holding the magnitude to the int64
    // maximum keeps the negation below from overflowing; the one cost is that -2^63 is refused.
    if (error != std::errc() || end != text.data() + text.size() ||
        magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return std::nullopt;
    }
    const auto value = static_cast<int64_t>(magnitude);
    return negative ? -value : value;
}

// Splits at the first colon, so "1:2:3" fails on the high half "2:3". Both halves accept hex:
// "0x10:0" is low 16, high 0.
std::optional<ObjectId> ParseObjectId(std::string_view text) {
    if (text == "none") {
        return ObjectId{};
    }
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const auto low = ParseInteger(text.substr(0, colon));
    const auto high = ParseInteger(text.substr(colon + 1));
    constexpr int64_t kMax = std::numeric_limits<uint32_t>::max();
    if (!low || !high || *low < 0 || *low > kMax || *high < 0 || *high > kMax) {
        return std::nullopt;
    }
    return ObjectId{static_cast<uint32_t>(*low), static_cast<uint32_t>(*high)};
}

std::optional<std::vector<uint8_t>> ParseHex(std::string_view text) {
    // An even length is what lets the loop read text[i + 1] without a check.
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return bytes;
}

// Empty parts are kept: "a,,b" gives three parts and "a," gives two. The parts are views, so the
// text must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    if (text.empty()) {
        return parts;
    }
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// Entries point at the caller's words, which must stay in place while this object is used. Words
// before `first` are left out, so Finish does not report them.
Arguments::Arguments(const std::vector<Word>& words, size_t first) {
    for (size_t i = first; i < words.size(); ++i) {
        m_Entries.push_back(Entry{&words[i]});
    }
}

std::optional<std::string_view> Arguments::Take(std::string_view key) {
    // The key is recorded before anything can fail, so it counts as known in Finish even when it
    // is absent or an earlier failure stands.
    m_Asked.emplace_back(key);
    std::optional<std::string_view> found;
    for (Entry& entry : m_Entries) {
        if (entry.word->key != key) {
            continue;
        }
        entry.read = true;
        if (found) {
            Fail(Quoted(key) + " is given twice");
            return std::nullopt;
        }
        found = entry.word->value;
    }
    return Ok() ? found : std::nullopt;
}

// Unlike Take, this does not look at Ok(); after a failure the values still come back, and the
// To... conversions are what refuse them.
std::vector<std::string_view> Arguments::TakeAll(std::string_view key) {
    m_Asked.emplace_back(key);
    std::vector<std::string_view> values;
    for (Entry& entry : m_Entries) {
        if (entry.word->key == key) {
            entry.read = true;
            values.push_back(entry.word->value);
        }
    }
    return values;
}

// Takes the first bare word not yet read. An optional word that may stand anywhere has to be
// claimed with Flag first, or it would be taken here as a value.
std::optional<std::string_view> Arguments::NextWord(std::string_view what) {
    for (Entry& entry : m_Entries) {
        if (!entry.read && !entry.word->IsPair()) {
            entry.read = true;
            return entry.word->text;
        }
    }
    Fail("missing " + std::string(what));
    return std::nullopt;
}

// Claims one occurrence; a repeated word stays unread and Finish reports it as unexpected.
bool Arguments::Flag(std::string_view word) {
    for (Entry& entry : m_Entries) {
        if (!entry.read && !entry.word->IsPair() && entry.word->text == word) {
            entry.read = true;
            return true;
        }
    }
    return false;
}

std::optional<std::string_view> Arguments::Required(std::string_view key, bool required) {
    auto value = Take(key);
    // Ok() tells an absent key from one Take refused, and makes sure m_bMissingKey is set only
    // when the missing key is the failure that is kept.
    if (!value && required && Ok()) {
        Fail("missing " + std::string(key) + "=");
        m_bMissingKey = true;
    }
    return value;
}

// An optional key that is absent also gives nullopt, but leaves Ok() true; that is how a caller
// tells it from a bad value.
std::optional<int32_t> Arguments::Int32(std::string_view key, bool required) {
    const auto value = Required(key, required);
    return value ? ToInt32(*value, key) : std::nullopt;
}

std::optional<uint8_t> Arguments::UInt8(std::string_view key, bool required) {
    const auto value = Required(key, required);
    // The range is checked before narrowing; a bare cast would turn 300 into 44.
    const auto number = value ? ToRange(*value, key, 0, 0xFF) : std::nullopt;
    return number ? std::optional<uint8_t>(static_cast<uint8_t>(*number)) : std::nullopt;
}

std::optional<uint16_t> Arguments::UInt16(std::string_view key, bool required) {
    const auto value = Required(key, required);
    const auto number = value ? ToRange(*value, key, 0, 0xFFFF) : std::nullopt;
    return number ? std::optional<uint16_t>(static_cast<uint16_t>(*number)) : std::nullopt;
}

// "none" gives an id of all ones, while an absent optional key gives nullopt.
std::optional<ObjectId> Arguments::Object(std::string_view key, bool required) {
    const auto value = Required(key, required);
    if (!value) {
        return std::nullopt;
    }
    const auto id = ParseObjectId(*value);
    if (!id) {
        Fail(std::string(key) + "=" + std::string(*value) + " is not an object id (LOW:HIGH or none)");
    }
    return id;
}

std::optional<std::string> Arguments::Text(std::string_view key, bool required) {
    const auto value = Required(key, required);
    return value ? ToGbk(*value, key) : std::nullopt;
}

// "key=" with nothing after it gives an empty vector, which differs from the nullopt of an absent
// key.
std::optional<std::vector<uint8_t>> Arguments::Hex(std::string_view key) {
    const auto value = Take(key);
    if (!value) {
        return std::nullopt;
    }
    auto bytes = ParseHex(*value);
    if (!bytes) {
        Fail(std::string(key) + "=" + std::string(*value) + " is not pairs of hex digits");
    }
    return bytes;
}

std::optional<int32_t> Arguments::ToInt32(std::string_view value, std::string_view what) {
    if (!Ok()) {
        return std::nullopt;
    }
    const auto number = ParseInteger(value);
    if (!number || *number < std::numeric_limits<int32_t>::min() ||
        *number > std::numeric_limits<uint32_t>::max()) {
        Fail(Quoted(value) + " is not a 32-bit number (" + std::string(what) + ")");
        return std::nullopt;
    }
    // Going through uint32_t keeps the 32 bits as written: 4294967295 becomes -1, and -1 stays -1.
    return static_cast<int32_t>(static_cast<uint32_t>(*number));
}

// The result is cast to int32_t, so min and max must themselves lie within that type.
std::optional<int32_t> Arguments::ToRange(std::string_view value, std::string_view what, int64_t min,
                                          int64_t max) {
    if (!Ok()) {
        return std::nullopt;
    }
    const auto number = ParseInteger(value);
    if (!number || *number < min || *number > max) {
        Fail(Quoted(value) + " is not a number from " + std::to_string(min) + " to " + std::to_string(max) +
             " (" + std::string(what) + ")");
        return std::nullopt;
    }
    return static_cast<int32_t>(*number);
}

std::optional<std::string> Arguments::ToGbk(std::string_view value, std::string_view what) {
    if (!Ok()) {
        return std::nullopt;
    }
    auto gbk = Utf8ToGbk(value);
    if (!gbk) {
        Fail(Quoted(value) + " cannot be written in GBK (" + std::string(what) + ")");
    }
    return gbk;
}

// The first reason wins. An empty failure text means success, so a reason must never be empty.
void Arguments::Fail(std::string reason) {
    if (Ok()) {
        m_Failure = std::move(reason);
    }
}

std::string Arguments::UnknownKey(std::string_view key) const {
    const std::vector<std::string_view> asked(m_Asked.begin(), m_Asked.end());
    return "unknown key " + Quoted(key) + DidYouMean(key, asked);
}

// Marks every occurrence of a key without checking for duplicates or looking at the values.
void Arguments::Skip(std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) {
        m_Asked.emplace_back(key);
        for (Entry& entry : m_Entries) {
            if (entry.word->key == key) {
                entry.read = true;
            }
        }
    }
}

bool Arguments::Finish() {
    // A key that was never read most often is the missing one misspelt, so it is the better reason.
    if (m_bMissingKey) {
        for (const Entry& entry : m_Entries) {
            if (!entry.read && entry.word->IsPair()) {
                // Assigned directly because Fail would keep the older reason. If role= is required
                // and the statement has rol=5, "missing role=" gives way to "unknown key 'rol'"
                // and any suggestion.
                m_Failure = UnknownKey(entry.word->key);
                m_bMissingKey = false;
                return false;
            }
        }
    }
    // Fail keeps the first leftover in statement order, and none of them when an earlier failure
    // stands.
    for (const Entry& entry : m_Entries) {
        if (!entry.read) {
            Fail(entry.word->IsPair() ? UnknownKey(entry.word->key)
                                      : "unexpected word " + Quoted(entry.word->text));
        }
    }
    return Ok();
}

// A 0 may be a real value or a failure, so the caller has to look at Ok().
int32_t NextInt32(Arguments& a, std::string_view what) {
    const auto word = a.NextWord(what);
    return word ? a.ToInt32(*word, what).value_or(0) : 0;
}

std::optional<std::pair<int32_t, int32_t>> ToPair(Arguments& a, std::string_view value, std::string_view key,
                                                  char separator, int64_t min, int64_t max) {
    const std::vector<std::string_view> parts = Split(value, separator);
    // "3,4,5" and an empty value fail here; "3," has two parts and fails in ToRange on the empty
    // second one.
    if (parts.size() != 2) {
        a.Fail(std::string(key) + "=" + std::string(value) + " needs two numbers separated by '" + separator +
               "'");
        return std::nullopt;
    }
    const auto first = a.ToRange(parts[0], key, min, max);
    const auto second = a.ToRange(parts[1], key, min, max);
    if (!first || !second) {
        return std::nullopt;
    }
    return std::pair{*first, *second};
}

ConditionValue ToCondition(Arguments& a, std::string_view text) {
    const size_t colon = text.find(':');
    // The search starts two past the colon so that a '-' right after it is read as the sign of the
    // minimum. In "2:-5-10" the colon is at 1 and the dash found is at 4, giving 2, -5 and 10. A
    // missing colon carries npos into dash, so one test covers both.
    const size_t dash = colon == std::string_view::npos ? colon : text.find('-', colon + 2);
    if (dash == std::string_view::npos) {
        a.Fail("'" + std::string(text) + "' is not a condition (P:MIN-MAX)");
        return {};
    }
    // Braces evaluate left to right, so the first bad number of the three is the one reported; the
    // numbers after it become 0.
    return {a.ToInt32(text.substr(0, colon), "profession").value_or(0),
            a.ToInt32(text.substr(colon + 1, dash - colon - 1), "minimum level").value_or(0),
            a.ToInt32(text.substr(dash + 1), "maximum level").value_or(0)};
}

} // namespace sandbox
